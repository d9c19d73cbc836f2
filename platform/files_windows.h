// What the Windows half of the file layer decides from a file's attributes, apart from the
// calls, so that it can be tested where the calls cannot show it (Wine follows links).
#ifndef KORVANE_PLATFORM_FILES_WINDOWS_H
#define KORVANE_PLATFORM_FILES_WINDOWS_H

#include <cstdint>

#include "platform/files.h"

// True when an opened name may be read or written as a file of its own: a file on disk that
// is neither a directory nor a reparse point (a symbolic link, a junction, or anything else
// that leads elsewhere). file_type is GetFileType's answer, attributes the file's attributes.
bool is_plain_disk_file(uint32_t file_type, uint32_t attributes);

// Opens the folder path names, following links as any path does, with the access asked for
// (FILE_READ_ATTRIBUTES to find files in it; listing it as well to walk it); false when it is
// no folder. The current folder, or a drive's, where path is empty or ends with its drive.
bool open_folder_handle(const char *path, uint32_t access, OpenedFolder *folder, FileId *id);

#endif
