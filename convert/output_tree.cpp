/*
 * Keeps the path of folders last asked for as a stack below the root, so that requests for nearby
 * folders reopen little. folder() opens the root once, keeps the levels whose names match the new
 * path, drops the others and has open_level() open the last one. A level may stay in the stack
 * with its handle closed; its id then tells whether reopening finds the same folder.
 */
#include "convert/output_tree.h"

#include "convert/open_levels.h"
#include "platform/folders.h"

OutputTree::~OutputTree() {
  truncate(0);
  close_folder(&root_folder_);
}

bool OutputTree::open_root(FileId *id) {
  if (root_folder_.handle == -1 && !make_named_folder(root_.c_str(), &root_folder_, &root_id_)) {
    return false;
  }
  *id = root_id_;
  return true;
}

void OutputTree::truncate(size_t size) {
  while (levels_.size() > size) {
    close_folder(&levels_.back().folder);
    levels_.pop_back();
  }
}

// Opens levels_[index] from the nearest open folder above it, each folder on the way by name
// through its parent's handle. A folder opened before must be the same one again.
bool OutputTree::open_level(size_t index, bool make) {
  size_t from = index;
  while (from > 0 && levels_[from - 1].folder.handle == -1) {
    --from;
  }
  for (size_t i = from; i <= index; ++i) {
    const OpenedFolder &parent = i == 0 ? root_folder_ : levels_[i - 1].folder;
    Level &level = levels_[i];
    const bool known = level.id.device != 0 || level.id.index != 0;
    FileId id;
    const bool opened = make ? make_subfolder(parent, level.name, &level.folder, &id)
                             : open_subfolder(parent, level.name, &level.folder, &id);
    if (!opened || (known && !same_file(id, level.id))) {
      // The levels above i stay in the stack; i and those below it go, ids included, so a later
      // call opens them afresh.
      truncate(i);
      return false;
    }
    level.id = id;
  }
  return true;
}

const OpenedFolder *OutputTree::folder(const std::vector<std::string> &below, bool make) {
  FileId id;
  if (!open_root(&id)) {
    return nullptr;
  }
  size_t same = 0;
  while (same < levels_.size() && same < below.size() && levels_[same].name == below[same]) {
    ++same;
  }
  // After a/b/c, asking for a/d keeps a and closes c, then b.
  truncate(same);
  if (below.empty()) {
    return &root_folder_;
  }
  for (size_t i = levels_.size(); i < below.size(); ++i) {
    levels_.push_back(Level{below[i], OpenedFolder{}, FileId{}});
  }
  const size_t last = below.size() - 1;
  if (levels_[last].folder.handle == -1 && !open_level(last, make)) {
    return nullptr;
  }
  bound_open_levels(&levels_, 0, kTreeHandles);
  return &levels_[last].folder;
}
