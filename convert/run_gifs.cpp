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

// Each GIF of the run, with the icon it was made from.
std::unordered_map<FileId, FileId, FileIdHash, SameFile> run_gifs;

}  // namespace

bool find_run_gif(const FileId &gif, FileId *icon) {
  auto found = run_gifs.find(gif);
  if (found == run_gifs.end()) {
    return false;
  }
  *icon = found->second;
  return true;
}

void record_run_gif(const FileId &gif, const FileId &icon) {
  run_gifs.emplace(gif, icon);
}

void forget_run_gifs() {
  run_gifs = {};
}

size_t run_gif_count() {
  return run_gifs.size();
}
