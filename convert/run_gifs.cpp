/*
 * Maps each GIF's file id to its icon and the number of the conversion that last recorded it.
 * start_run_conversion() raises the current number, so a GIF counts as made by the conversion
 * under way exactly when the two numbers are equal.
 */
#include "convert/run_gifs.h"

#include <functional>
#include <unordered_map>

namespace {

struct FileIdHash {
  size_t operator()(const FileId &file) const {
    return std::hash<uint64_t>()(file.index ^ (file.device * 0x9E3779B97F4A7C15u));
  }
};

struct SameFile {
  bool operator()(const FileId &a, const FileId &b) const { return same_file(a, b); }
};

struct RunGif {
  FileId icon;
  uint64_t conversion = 0;  // the conversion that made it last
};

// Each GIF of the run, with the icon it was made from.
std::unordered_map<FileId, RunGif, FileIdHash, SameFile> run_gifs;
uint64_t conversion = 0;

}  // namespace

bool find_run_gif(const FileId &gif, FileId *icon, bool *this_conversion) {
  auto found = run_gifs.find(gif);
  if (found == run_gifs.end()) {
    return false;
  }
  *icon = found->second.icon;
  *this_conversion = found->second.conversion == conversion;
  return true;
}

void start_run_conversion() {
  ++conversion;
}

void record_run_gif(const FileId &gif, const FileId &icon) {
  // emplace leaves an existing entry alone, so its icon stays; the conversion number is then
  // brought up to date either way.
  run_gifs.emplace(gif, RunGif{icon, conversion}).first->second.conversion = conversion;
}

void forget_run_gifs() {
  run_gifs = {};
  ++conversion;
}

size_t run_gif_count() {
  return run_gifs.size();
}
