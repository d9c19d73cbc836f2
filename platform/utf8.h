// UTF-8 in file names, which may just as well be in a DOS code page or Latin-1, and names
// between UTF-8 and UTF-16, as Windows keeps them. Plain code, built on every system.
#ifndef KORVANE_PLATFORM_UTF8_H
#define KORVANE_PLATFORM_UTF8_H

#include <cstddef>
#include <string>
#include <string_view>

// The length of the UTF-8 character at the start of text, with its code point in *code_point;
// 0 when none starts there: a byte that is no lead byte or lacks its continuation bytes, a
// character written in more bytes than it needs, an encoded surrogate, a value above U+10FFFF.
// The one decoder of the names shown on a terminal and of the names cut to 8 characters.
size_t utf8_character(std::string_view text, char32_t *code_point);

// True when text is well-formed UTF-8 throughout: no stray byte, no character written in more
// bytes than it needs, no surrogate, nothing above U+10FFFF.
bool is_utf8(std::string_view text);

// A UTF-16 name in UTF-8. A lone surrogate, which a Windows name may hold, becomes the three
// bytes UTF-8 would give its code point (WTF-8), so that every name converts back to itself.
std::string utf8_of(std::u16string_view wide);

// The reverse; a byte that starts no well-formed character becomes U+FFFD.
std::u16string utf16_of(std::string_view narrow);

// The same for text shown on a console: a lone surrogate, which no console can draw, becomes
// "?".
std::u16string utf16_shown(std::string_view narrow);

#endif
