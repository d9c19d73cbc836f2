// Opening the files the program reads: icons and response files, which come from anywhere and
// may be FIFOs, devices or folders under an innocent name.
#ifndef KORVANE_PLATFORM_FILES_H
#define KORVANE_PLATFORM_FILES_H

#include <sys/stat.h>

#include <cstdint>

// Which file an open file is, whatever names lead to it: its device and inode. Both are kept
// in 64 bits whatever size the system gives them.
struct FileId {
  uint64_t device = 0;
  uint64_t index = 0;
};

inline bool same_file(const FileId &a, const FileId &b) {
  return a.device == b.device && a.index == b.index;
}

constexpr int kNotOpened = -1;

// Opens an existing regular file for reading and returns its descriptor, with its status in
// *status; kNotOpened when it cannot be opened or is anything but a regular file. Never
// blocks, and never makes a terminal the controlling one.
int open_regular_file(const char *name, struct stat *status);

#endif
