// The files the program reads and writes: icons and response files, which come from anywhere
// and may be FIFOs, devices or folders under an innocent name, and the GIFs it creates.
#ifndef KORVANE_PLATFORM_FILES_H
#define KORVANE_PLATFORM_FILES_H

#include <cstddef>
#include <cstdint>

// Which file an open file is, whatever names lead to it: its device and inode, or its volume
// serial number and file index. Both are kept in 64 bits whatever size the system gives them.
struct FileId {
  uint64_t device = 0;
  uint64_t index = 0;
};

inline bool same_file(const FileId &a, const FileId &b) {
  return a.device == b.device && a.index == b.index;
}

// An open file. handle is the system's: a descriptor, or a HANDLE's bits.
struct OpenedFile {
  intptr_t handle = -1;
  FileId id;
  uint64_t links = 0;  // the names it has in its file system
  uint64_t size = 0;   // in bytes, when it was opened
};

// Opens an existing regular file for reading; false for anything that cannot be opened or is
// not a regular file (a directory, FIFO or device). Never blocks, and never makes a terminal
// the controlling one.
bool open_input(const char *name, OpenedFile *file);

// Reads up to size bytes at position and returns how many there were: fewer only at the end
// of the file or on an error.
size_t read_at(const OpenedFile &file, uint64_t position, uint8_t *buffer, size_t size);

// Opens the file name for writing, creating it with the usual permissions when it does not
// exist, and without truncating it. Refused (false) when the name is a symbolic link or other
// link to elsewhere, dangling or not, or anything but a regular file once opened. Never blocks.
bool open_output(const char *name, OpenedFile *file);

// Cuts an output file to nothing.
bool truncate_output(const OpenedFile &file);

// Hands an output file over as a C runtime descriptor, which its new owner closes; -1 when
// that fails, and the file is then closed.
int release_output(OpenedFile *file);

void close_file(OpenedFile *file);

// Closes a descriptor that release_output gave and nobody took over.
void close_descriptor(int fd);

#endif
