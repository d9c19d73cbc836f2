#include "convert/folder_walk.h"

#include <algorithm>
#include <utility>

#include "convert/folder_names.h"
#include "convert/open_levels.h"
#include "platform/folders.h"

namespace {

bool ends_with_folded(const std::string &name, const char *ending) {
  const size_t length = std::char_traits<char>::length(ending);
  if (name.size() < length) {
    return false;
  }
  for (size_t i = 0; i < length; ++i) {
    char c = name[name.size() - length + i];
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (c != ending[i]) {
      return false;
    }
  }
  return true;
}

// One folder of the walk's path, with what is left of its listing.
struct Level {
  std::string name;  // its own name; for the named folder, the name as typed
  FileId id;
  OpenedFolder folder;  // closed (-1) while too many others are open
  std::vector<FolderEntry> entries;
  size_t next = 0;
  size_t path_length = 0;  // its path's length in the walk's path, separator included
};

// The byte order of whole paths, found one folder at a time: a folder's entries sort as their
// names do, a folder's name with its separator after it ("b/" after "b.ico", before "b0.ico").
void sort_entries(std::vector<FolderEntry> *entries) {
  std::vector<std::pair<std::string, FolderEntry>> keyed;
  keyed.reserve(entries->size());
  for (FolderEntry &entry : *entries) {
    std::string key = entry.name;
    if (entry.kind == EntryKind::kFolder) {
      key += '/';
    }
    keyed.emplace_back(std::move(key), std::move(entry));
  }
  std::sort(keyed.begin(), keyed.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
  entries->clear();
  for (auto &pair : keyed) {
    entries->push_back(std::move(pair.second));
  }
}

class Walk {
 public:
  explicit Walk(const WalkVisitor &visitor) : visitor_(visitor) {}
  Walk(const Walk &) = delete;
  Walk &operator=(const Walk &) = delete;
  ~Walk() {
    while (!levels_.empty()) {
      pop();
    }
  }

  bool run(const char *name) {
    Level root;
    root.name = name;
    if (!open_named_folder(name, &root.folder, &root.id)) {
      return false;
    }
    path_ = folder_part_of(root.name);
    root.path_length = path_.size();
    levels_.push_back(std::move(root));
    if (skipped(levels_.back().id)) {
      visitor_.skipped_named(shown_path());
      pop();
      return true;
    }
    if (!list(&levels_.back())) {
      pop();
      return true;
    }
    while (!levels_.empty()) {
      step();
    }
    return true;
  }

  size_t found() const { return found_; }

 private:
  bool skipped(const FileId &id) const {
    return visitor_.skipped != nullptr && same_file(id, *visitor_.skipped);
  }

  // The folder's listing, of what the walk takes, in its order; an unreadable folder says so.
  bool list(Level *level) {
    std::vector<FolderEntry> entries;
    if (!list_folder(level->folder, &entries)) {
      visitor_.unreadable(shown_path());
      return false;
    }
    for (FolderEntry &entry : entries) {
      if (entry.kind == EntryKind::kFolder ||
          (entry.kind == EntryKind::kFile && visitor_.wanted(entry.name))) {
        level->entries.push_back(std::move(entry));
      }
    }
    sort_entries(&level->entries);
    return true;
  }

  // The path of the folder on top, without its separator, as a report line shows it.
  std::string shown_path() const {
    std::string path = path_;
    if (levels_.size() > 1 || path.size() > levels_.front().name.size()) {
      path.pop_back();
    }
    return path;
  }

  void pop() {
    Level &top = levels_.back();
    close_folder(&top.folder);
    levels_.pop_back();
    below_.resize(levels_.empty() ? 0 : levels_.size() - 1);
    path_.resize(levels_.empty() ? 0 : levels_.back().path_length);
  }

  // Opens the top folder again from its nearest open ancestor, by name and never through a
  // link, each folder on the way checked to be the one listed: false when one is not.
  bool reopen_top() {
    size_t open = levels_.size() - 1;
    while (levels_[open].folder.handle == -1) {
      --open;
    }
    for (size_t i = open + 1; i < levels_.size(); ++i) {
      FileId id;
      if (!open_subfolder(levels_[i - 1].folder, levels_[i].name, &levels_[i].folder, &id)) {
        return false;
      }
      if (!same_file(id, levels_[i].id)) {
        close_folder(&levels_[i].folder);
        return false;
      }
    }
    bound_open_levels(&levels_, 1, kWalkHandles);
    return true;
  }

  void enter(const std::string &name) {
    Level level;
    level.name = name;
    const Level &parent = levels_.back();
    if (!open_subfolder(parent.folder, name, &level.folder, &level.id)) {
      visitor_.unreadable(path_ + name);
      return;
    }
    if (skipped(level.id)) {
      close_folder(&level.folder);
      return;
    }
    path_ += name;
    path_ += kPathSeparator;
    level.path_length = path_.size();
    below_.push_back(name);
    levels_.push_back(std::move(level));
    bound_open_levels(&levels_, 1, kWalkHandles);
    if (!list(&levels_.back())) {
      pop();
    }
  }

  void step() {
    Level &top = levels_.back();
    if (top.next == top.entries.size()) {
      pop();
      return;
    }
    if (top.folder.handle == -1 && !reopen_top()) {
      visitor_.unreadable(shown_path());
      pop();
      return;
    }
    const FolderEntry entry = std::move(top.entries[top.next++]);
    if (entry.kind == EntryKind::kFolder) {
      enter(entry.name);
      return;
    }
    top.folder.name_start = path_.size();
    ++found_;
    visitor_.file(WalkedFile{&top.folder, path_ + entry.name, &below_});
  }

  const WalkVisitor &visitor_;
  std::vector<Level> levels_;
  std::vector<std::string> below_;
  std::string path_;  // the top folder's path, its separator included
  size_t found_ = 0;
};

}  // namespace

bool walked_file_name(const std::string &name, const Settings &settings) {
  if (ends_with_folded(name, ".ico")) {
    return true;
  }
  if (settings.palette_images && ends_with_folded(name, ".cur")) {
    return true;
  }
  if (!settings.all_images) {
    return false;
  }
  const char *const endings[] = {".exe", ".dll", ".icl", ".cpl"};
  return std::any_of(std::begin(endings), std::end(endings),
                     [&name](const char *ending) { return ends_with_folded(name, ending); });
}

bool walk_folder(const char *name, const WalkVisitor &visitor, size_t *found) {
  Walk walk(visitor);
  const bool folder = walk.run(name);
  *found = walk.found();
  return folder;
}
