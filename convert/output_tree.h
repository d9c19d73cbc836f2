// The folder that -o names and the tree of folders a run makes in it for its GIFs. The root is
// found by its name as given, following links, since the user named it; every folder below it is
// made and opened through its parent's handle and never through a link, so nothing outside the
// root is made or written whatever is swapped in meanwhile.
#ifndef KORVANE_CONVERT_OUTPUT_TREE_H
#define KORVANE_CONVERT_OUTPUT_TREE_H

#include <cstddef>
#include <string>
#include <vector>

#include "platform/files.h"

// At most this many folders of the tree are open at once, however deep it is.
constexpr size_t kTreeHandles = 12;

class OutputTree {
 public:
  explicit OutputTree(std::string root) : root_(std::move(root)) {}
  OutputTree(const OutputTree &) = delete;
  OutputTree &operator=(const OutputTree &) = delete;
  ~OutputTree();

  // The root as it was named.
  const std::string &root() const { return root_; }

  // Opens the root, making it and its missing parents when it is missing; false when it cannot
  // be made or opened, or is no folder. *id is which folder it is.
  bool open_root(FileId *id);

  // The folder below the root (below: the names of the folders on the way, none for the root
  // itself), opened and, with make, made where it is missing. Borrowed: valid until the next call.
  // nullptr when it is missing (without make), a link or a file stands in its way, or it cannot
  // be made.
  const OpenedFolder *folder(const std::vector<std::string> &below, bool make);

 private:
  struct Level {
    std::string name;
    OpenedFolder folder;  // closed (-1) while too many others are open
    FileId id;
  };

  bool open_level(size_t index, bool make);
  void truncate(size_t size);

  std::string root_;
  OpenedFolder root_folder_;
  FileId root_id_;
  std::vector<Level> levels_;  // the folders below the root last asked for
};

#endif
