// Names compared as the Windows file system compares them.
#ifndef KORVANE_PLATFORM_UPPER_CASE_WINDOWS_H
#define KORVANE_PLATFORM_UPPER_CASE_WINDOWS_H

#include <string>
#include <string_view>

// The text in capitals by the system's own table, as the file system compares names: Greek,
// Cyrillic and every other alphabet too, not just the letters of ASCII and Latin-1.
std::u16string upper_case(std::u16string_view text);

#endif
