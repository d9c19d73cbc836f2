// Walking a folder named with -r: every file below it that the run converts, in the byte order
// of the whole paths, each with the open folder it lies in. Folders are opened through their
// parents' handles and a link to a folder is never followed, so a walk never leaves its tree or
// loops; at most kWalkHandles folders are open at once, however deep the tree.
#ifndef KORVANE_CONVERT_FOLDER_WALK_H
#define KORVANE_CONVERT_FOLDER_WALK_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/settings.h"
#include "platform/files.h"

constexpr size_t kWalkHandles = 48;

struct WalkedFile {
  const OpenedFolder *folder = nullptr;  // its name_start is where the file's own name starts
  std::string path;                      // the named folder as typed, then the path below it
  const std::vector<std::string> *below = nullptr;  // the folders from the named one down to it
};

struct WalkVisitor {
  std::function<bool(const std::string &name)> wanted;  // whether a file of this name is walked
  std::function<void(const WalkedFile &file)> file;
  // A folder that could not be opened or listed whole, as the report shows its path.
  std::function<void(const std::string &path)> unreadable;
  const FileId *skipped = nullptr;  // a folder never walked into (the output tree), or null
  // The named folder itself is that folder: nothing in it is walked.
  std::function<void(const std::string &path)> skipped_named;
};

// Whether the run converts a file of this name found in a walk: .ico in any case; with -a
// .exe, .dll, .icl and .cpl too, and with -p .cur.
bool walked_file_name(const std::string &name, const Settings &settings);

// Walks the folder name; false when it is no folder. Returns through found how many files it
// handed to the visitor.
bool walk_folder(const char *name, const WalkVisitor &visitor, size_t *found);

#endif
