#include "convert/run_gifs.h"

#include <cstdint>
#include <memory>
#include <vector>

// The records are kept in chunks that never move, in the order the GIFs were made, and found
// through an open-addressing index of 4-byte record numbers, at most three quarters full.
// Growing copies only the index, so a GIF costs its 24-byte record and 5 to 16 bytes of index.
// Devices are few in any run: a record holds the index of its device in a list of those seen
// instead of the 8-byte device number itself.

namespace {

constexpr uint32_t kNoDevice = UINT32_MAX;
constexpr uint32_t kFreeSlot = 0;  // index slots hold record numbers plus one
constexpr size_t kChunkRecords = 1024;

struct Record {
  uint64_t gif_inode;
  uint64_t icon_inode;
  uint32_t gif_device;  // indices into RunGifs::devices
  uint32_t icon_device;
};
static_assert(sizeof(Record) == 24, "a record is 24 bytes");

struct RunGifs {
  std::vector<dev_t> devices;
  std::vector<std::unique_ptr<Record[]>> chunks;
  size_t count = 0;
  std::vector<uint32_t> index;  // a power of two in size, or empty
};

RunGifs run_gifs;

// The index of device in the list, or kNoDevice when no GIF of this run is on it.
uint32_t find_device(dev_t device) {
  for (size_t i = 0; i < run_gifs.devices.size(); ++i) {
    if (run_gifs.devices[i] == device) {
      return static_cast<uint32_t>(i);
    }
  }
  return kNoDevice;
}

uint32_t add_device(dev_t device) {
  uint32_t found = find_device(device);
  if (found != kNoDevice) {
    return found;
  }
  run_gifs.devices.push_back(device);
  return static_cast<uint32_t>(run_gifs.devices.size() - 1);
}

Record &record_at(uint32_t slot) {
  size_t number = slot - 1;
  return run_gifs.chunks[number / kChunkRecords][number % kChunkRecords];
}

// Inodes handed out in sequence: mixed so that they spread over the whole index.
size_t first_slot(uint64_t inode, uint32_t device, size_t slot_count) {
  uint64_t h = (inode ^ (static_cast<uint64_t>(device) << 56)) * 0x9E3779B97F4A7C15u;
  h ^= h >> 29;
  return static_cast<size_t>(h) & (slot_count - 1);
}

// The index slot that holds the GIF's record number, or the free slot where it would go.
uint32_t &slot_for(std::vector<uint32_t> &index, uint64_t inode, uint32_t device) {
  size_t at = first_slot(inode, device, index.size());
  while (index[at] != kFreeSlot) {
    const Record &record = record_at(index[at]);
    if (record.gif_inode == inode && record.gif_device == device) {
      break;
    }
    at = (at + 1) & (index.size() - 1);
  }
  return index[at];
}

void grow_index() {
  std::vector<uint32_t> bigger(run_gifs.index.empty() ? 64 : 2 * run_gifs.index.size(), kFreeSlot);
  for (uint32_t slot : run_gifs.index) {
    if (slot != kFreeSlot) {
      const Record &record = record_at(slot);
      slot_for(bigger, record.gif_inode, record.gif_device) = slot;
    }
  }
  run_gifs.index.swap(bigger);
}

uint32_t append_record(const Record &record) {
  if (run_gifs.count % kChunkRecords == 0) {
    run_gifs.chunks.push_back(std::make_unique<Record[]>(kChunkRecords));
  }
  size_t number = run_gifs.count++;
  run_gifs.chunks[number / kChunkRecords][number % kChunkRecords] = record;
  return static_cast<uint32_t>(number + 1);
}

}  // namespace

bool find_run_gif(const FileId &gif, FileId *icon) {
  uint32_t device = find_device(gif.device);
  if (device == kNoDevice || run_gifs.index.empty()) {
    return false;
  }
  uint32_t slot = slot_for(run_gifs.index, gif.inode, device);
  if (slot == kFreeSlot) {
    return false;
  }
  const Record &record = record_at(slot);
  *icon = FileId{run_gifs.devices[record.icon_device], static_cast<ino_t>(record.icon_inode)};
  return true;
}

void record_run_gif(const FileId &gif, const FileId &icon) {
  if ((run_gifs.count + 1) * 4 > run_gifs.index.size() * 3) {
    grow_index();
  }
  uint32_t device = add_device(gif.device);
  uint32_t &slot = slot_for(run_gifs.index, gif.inode, device);
  if (slot == kFreeSlot) {
    slot = append_record(Record{gif.inode, icon.inode, device, add_device(icon.device)});
  }
}

void forget_run_gifs() {
  run_gifs = RunGifs{};
}

size_t run_gif_count() {
  return run_gifs.count;
}
