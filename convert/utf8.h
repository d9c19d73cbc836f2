// Reading UTF-8 in file names, which may just as well be in a DOS code page or Latin-1.
#ifndef KORVANE_CONVERT_UTF8_H
#define KORVANE_CONVERT_UTF8_H

#include <cstddef>
#include <string_view>

// The length of the UTF-8 character at the start of text (a lead byte and its continuation
// bytes, whatever code point they make) with its code point in *code_point; 0 when none
// starts there.
size_t utf8_character(std::string_view text, char32_t *code_point);

// True when text is well-formed UTF-8 throughout: no stray byte, no character written in more
// bytes than it needs, no surrogate, nothing above U+10FFFF.
bool is_utf8(std::string_view text);

#endif
