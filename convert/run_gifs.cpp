#include "convert/run_gifs.h"

#include <cstdint>
#include <vector>

// An open-addressing table of 24-byte records, at most four fifths full, so a GIF costs a few
// dozen bytes. Devices are few in any run: a record holds the index of its device in a list
// of those seen instead of the 8-byte device number itself.

namespace {

constexpr uint32_t kEmpty = UINT32_MAX;

struct Record {
  uint64_t gif_inode;
  uint64_t icon_inode;
  uint32_t gif_device = kEmpty;  // index into devices; kEmpty for a free slot
  uint32_t icon_device;
};
static_assert(sizeof(Record) == 24, "a record is 24 bytes");

struct RunGifs {
  std::vector<dev_t> devices;
  std::vector<Record> slots;  // a power of two in size, or empty
  size_t count = 0;
};

RunGifs run_gifs;

// The index of device in the list, or kEmpty when no GIF of this run is on it.
uint32_t find_device(dev_t device) {
  for (size_t i = 0; i < run_gifs.devices.size(); ++i) {
    if (run_gifs.devices[i] == device) {
      return static_cast<uint32_t>(i);
    }
  }
  return kEmpty;
}

uint32_t add_device(dev_t device) {
  uint32_t index = find_device(device);
  if (index != kEmpty) {
    return index;
  }
  run_gifs.devices.push_back(device);
  return static_cast<uint32_t>(run_gifs.devices.size() - 1);
}

// Inodes handed out in sequence: mixed so that they spread over the whole table.
size_t first_slot(uint64_t inode, uint32_t device, size_t slot_count) {
  uint64_t h = (inode ^ (static_cast<uint64_t>(device) << 56)) * 0x9E3779B97F4A7C15u;
  h ^= h >> 29;
  return static_cast<size_t>(h) & (slot_count - 1);
}

// The slot that holds the GIF, or the free slot where it would go.
Record &slot_for(std::vector<Record> &slots, uint64_t inode, uint32_t device) {
  size_t at = first_slot(inode, device, slots.size());
  while (slots[at].gif_device != kEmpty &&
         (slots[at].gif_device != device || slots[at].gif_inode != inode)) {
    at = (at + 1) & (slots.size() - 1);
  }
  return slots[at];
}

void grow() {
  std::vector<Record> bigger(run_gifs.slots.empty() ? 64 : 2 * run_gifs.slots.size());
  for (const Record &record : run_gifs.slots) {
    if (record.gif_device != kEmpty) {
      slot_for(bigger, record.gif_inode, record.gif_device) = record;
    }
  }
  run_gifs.slots.swap(bigger);
}

}  // namespace

bool find_run_gif(const FileId &gif, FileId *icon) {
  uint32_t device = find_device(gif.device);
  if (device == kEmpty || run_gifs.slots.empty()) {
    return false;
  }
  const Record &record = slot_for(run_gifs.slots, gif.inode, device);
  if (record.gif_device == kEmpty) {
    return false;
  }
  *icon = FileId{run_gifs.devices[record.icon_device], static_cast<ino_t>(record.icon_inode)};
  return true;
}

void record_run_gif(const FileId &gif, const FileId &icon) {
  if ((run_gifs.count + 1) * 5 > run_gifs.slots.size() * 4) {
    grow();
  }
  uint32_t device = add_device(gif.device);
  Record &record = slot_for(run_gifs.slots, gif.inode, device);
  if (record.gif_device != kEmpty) {
    return;
  }
  record = Record{gif.inode, icon.inode, device, add_device(icon.device)};
  ++run_gifs.count;
}

void forget_run_gifs() {
  run_gifs = RunGifs{};
}

size_t run_gif_count() {
  return run_gifs.count;
}
