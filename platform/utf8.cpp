#include "platform/utf8.h"

namespace {

constexpr char32_t kNoCharacter = 0xFFFFFFFF;
constexpr char32_t kReplacement = 0xFFFD;

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

bool is_surrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// The smallest code point that needs length bytes.
char32_t least_of_length(size_t length) {
  return length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
}

// The code point at the start of text, with its length in *length; kNoCharacter, one byte
// long, for a byte that starts no well-formed character (one written in more bytes than it
// needs included). An encoded surrogate counts as a character here.
char32_t next_code_point(std::string_view text, size_t *length) {
  *length = 1;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) {
    return lead;
  }
  char32_t c = 0;
  size_t size = utf8_character(text, &c);
  if (size == 0 || c < least_of_length(size) || c > 0x10FFFF) {
    return kNoCharacter;
  }
  *length = size;
  return c;
}

void append_utf8(char32_t c, std::string *out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
    return;
  }
  const int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  static constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
  *out += static_cast<char>(kLead[tail] | c >> (6 * tail));
  for (int shift = 6 * (tail - 1); shift >= 0; shift -= 6) {
    *out += static_cast<char>(0x80 | (c >> shift & 0x3F));
  }
}

void append_utf16(char32_t c, std::u16string *out) {
  if (c < 0x10000) {
    *out += static_cast<char16_t>(c);
  } else {
    *out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    *out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
}

}  // namespace

size_t utf8_character(std::string_view text, char32_t *code_point) {
  if (text.empty()) {
    return 0;
  }
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 0;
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
    size_t length = 0;
    char32_t c = next_code_point(text, &length);
    if (c == kNoCharacter || is_surrogate(c)) {
      return false;
    }
    text.remove_prefix(length);
  }
  return true;
}

std::string utf8_of(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
    }
    append_utf8(c, &out);
  }
  return out;
}

std::u16string utf16_of(std::string_view narrow) {
  std::u16string out;
  out.reserve(narrow.size());
  while (!narrow.empty()) {
    size_t length = 0;
    char32_t c = next_code_point(narrow, &length);
    append_utf16(c == kNoCharacter ? kReplacement : c, &out);
    narrow.remove_prefix(length);
  }
  return out;
}
