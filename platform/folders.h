// Folders, for walking a tree of icons and making a tree of GIFs: each folder is opened, listed
// and made through the open handle of its parent, never by a path that a link could redirect.
//
// What every half guarantees, on every system:
// - open_subfolder and make_subfolder never go through a link (a symbolic link, a junction or
//   any other reparse point): where one stands in a folder's place, they fail.
// - A folder made is made with the usual permissions, inside the very folder it was asked in.
// - Every failure is a false; nothing is thrown and nothing is printed.
#ifndef KORVANE_PLATFORM_FOLDERS_H
#define KORVANE_PLATFORM_FOLDERS_H

#include <string>
#include <vector>

#include "platform/files.h"

enum class EntryKind {
  kFile,     // a file, or a link that may lead to one: read as a named file is
  kFolder,   // a folder of its own, not a link to one
  kLeftOut,  // a link to a folder, or (on Windows) a hidden or system entry
};

struct FolderEntry {
  std::string name;  // in UTF-8 on Windows; the bytes the system gives elsewhere
  EntryKind kind = EntryKind::kFile;
};

// Opens the folder that name names, following links as any path does: the user named it. *id is
// which folder it is. False when it is no folder or cannot be opened.
bool open_named_folder(const char *name, OpenedFolder *folder, FileId *id);

// Opens the folder name in parent, never through a link. *id is which folder it is.
bool open_subfolder(const OpenedFolder &parent, const std::string &name, OpenedFolder *folder,
                    FileId *id);

// Every entry of the folder but "." and ".."; false when it cannot be listed whole.
bool list_folder(const OpenedFolder &folder, std::vector<FolderEntry> *entries);

// Opens the folder that path names, making it and its missing parents first (as mkdir -p does),
// following the links the path holds: the user named it.
bool make_named_folder(const char *path, OpenedFolder *folder, FileId *id);

// Opens the folder name in parent, making it first when it is missing; never through a link.
bool make_subfolder(const OpenedFolder &parent, const std::string &name, OpenedFolder *folder,
                    FileId *id);

// The separator the system's paths take between folders.
extern const char kPathSeparator;

#endif
