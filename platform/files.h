// The files the program reads and writes: icons and response files, which come from anywhere
// and may be FIFOs, devices or folders under an innocent name, and the GIFs it creates.
//
// What every half guarantees, on every system:
// - Nothing opened blocks, becomes the controlling terminal, or is handed to a child process.
// - A file opened for reading is a regular file, read only. A symbolic link (or junction) in a
//   file's name is followed to whatever it leads to, in any folder: what is only read cannot be
//   harmed.
// - A file opened for writing is a regular file in the very folder that was opened, under its
//   own name there: never through a link of any kind, never another file's alias (a short 8.3
//   name), never anything created elsewhere. Created with the usual permissions.
// - Reads and writes are at the position given: no call uses or moves a position of its own
//   that another call relies on.
// - Every failure is a false or a short count; nothing is thrown and nothing is printed.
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

// The folder a name lies in, opened once, so that a file created in it is in that very folder
// whatever is renamed, swapped or linked on the way. name_start is where the names of the
// folder's files start in the names given to it.
struct OpenedFolder {
  intptr_t handle = -1;
  size_t name_start = 0;
};

// Where the folder part of name ends: after its last separator ('/' on POSIX systems; '\' or
// '/' on Windows, or the ':' of a drive such as "d:"). 0 when the name has none: the current
// folder.
size_t folder_part_length(const char *name);

// Opens the folder of name, as folder_part_length has it, without following a symbolic link
// further than the system does for any path. False when it is no folder or cannot be opened.
bool open_folder(const char *name, OpenedFolder *folder);

// Opens name, a name in the folder (its folder part the one the folder was opened from), as
// open_input does. A symbolic link in its place is followed wherever it leads, into another
// folder too.
bool open_input_in(const OpenedFolder &folder, const char *name, OpenedFile *file);

// Opens name, a name in the folder, for reading and writing, creating it with the usual
// permissions when it does not exist, and without truncating it. Refused (false) when the name
// is a symbolic link or other link to elsewhere, dangling or not, an alias of another file's
// name, anything but a regular file once opened, or a file that is not in the folder, or when
// its own name is longer than the system allows (on POSIX systems and in the page, 255 bytes).
// A file this call created and then refused is removed again. Never blocks.
bool open_output_in(const OpenedFolder &folder, const char *name, OpenedFile *file);

void close_folder(OpenedFolder *folder);

// Cuts an output file to nothing.
bool truncate_output(const OpenedFile &file);

// Writes all of the bytes at position; false when any of them could not be written (a full
// disk, a file-size limit, an error of the device).
bool write_at(const OpenedFile &file, uint64_t position, const uint8_t *bytes, size_t size);

// Closes an output file; false when the system reports that what was written could not be
// kept.
bool close_output(OpenedFile *file);

void close_file(OpenedFile *file);

#endif
