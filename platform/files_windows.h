// What the Windows half of the file layer decides from a file's attributes, apart from the
// calls, so that it can be tested where the calls cannot show it (Wine follows links).
#ifndef KORVANE_PLATFORM_FILES_WINDOWS_H
#define KORVANE_PLATFORM_FILES_WINDOWS_H

#include <cstdint>

// True when an opened name may be read or written as a file of its own: a file on disk that
// is neither a directory nor a reparse point (a symbolic link, a junction, or anything else
// that leads elsewhere). file_type is GetFileType's answer, attributes the file's attributes.
bool is_plain_disk_file(uint32_t file_type, uint32_t attributes);

#endif
