/*
 * Decodes UTF-8 one character at a time. utf8_character() checks the form of the bytes, and
 * is_utf8() then judges the code point they make, stopping at the first failure.
 */
#include "convert/utf8.h"

namespace {

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The smallest code point that needs length bytes.
char32_t least_of_length(size_t length) {
  return length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
}

}  // namespace

size_t utf8_character(std::string_view text, char32_t *code_point) {
  if (text.empty()) {
    return 0;
  }
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 0;
  // A byte below 0x80 leaves length at 0 too, so callers must deal with ASCII first. 0xC0 and 0xC1
  // could only start overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (length == 0 || length > text.size()) {
    return 0;
  }
  // For length 2 the mask is 0x1F: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  char32_t value = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!is_continuation(byte)) {
      return 0;
    }
    value = value << 6 | (byte & 0x3F);
  }
  *code_point = value;
  return length;
}

bool is_utf8(std::string_view text) {
  while (!text.empty()) {
    if (static_cast<unsigned char>(text[0]) < 0x80) {
      text.remove_prefix(1);
      continue;
    }
    char32_t c = 0;
    size_t length = utf8_character(text, &c);
    // E0 80 80 has the right form but makes 0, less than 0x800, and fails here.
    if (length == 0 || c < least_of_length(length) || (c >= 0xD800 && c <= 0xDFFF) ||
        c > 0x10FFFF) {
      return false;
    }
    text.remove_prefix(length);
  }
  return true;
}
