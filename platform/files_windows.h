// What the Windows half of the file layer decides from a file's attributes and names, apart
// from the calls, so that it can be tested where the calls cannot show it (Wine follows links),
// and shared with the argument layer's patterns.
#ifndef KORVANE_PLATFORM_FILES_WINDOWS_H
#define KORVANE_PLATFORM_FILES_WINDOWS_H

#include <cstdint>
#include <string>
#include <string_view>

// True when an opened name may be read or written as a file of its own: a file on disk that
// is neither a directory nor a reparse point (a symbolic link, a junction, or anything else
// that leads elsewhere). file_type is GetFileType's answer, attributes the file's attributes.
bool is_plain_disk_file(uint32_t file_type, uint32_t attributes);

// The text in capitals by the system's own table, as the file system compares names: Greek,
// Cyrillic and every other alphabet too, not just the letters of ASCII and Latin-1.
std::u16string upper_case(std::u16string_view text);

#endif
