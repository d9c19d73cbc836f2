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

// The lead byte and continuation bytes at the start of text and the value they make, whatever
// it is; 0 when they do not start there.
size_t utf8_sequence(std::string_view text, char32_t *value) {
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
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!is_continuation(byte)) {
      return 0;
    }
    c = c << 6 | (byte & 0x3F);
  }
  if (c < least_of_length(length) || c > 0x10FFFF) {
    return 0;
  }
  *value = c;
  return length;
}

// The code point at the start of text, with its length in *length; kNoCharacter, one byte
// long, for a byte that starts no character. An encoded surrogate counts as a character here,
// as WTF-8 has it, so that a Windows name with a lone surrogate converts back to itself.
char32_t next_code_point(std::string_view text, size_t *length) {
  *length = 1;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) {
    return lead;
  }
  char32_t c = 0;
  size_t size = utf8_sequence(text, &c);
  if (size == 0) {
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

// A byte of no character becomes U+FFFD; an encoded surrogate stays one, or, for the eye,
// becomes "?".
std::u16string utf16_converted(std::string_view narrow, bool surrogates_shown) {
  std::u16string out;
  out.reserve(narrow.size());
  while (!narrow.empty()) {
    size_t length = 0;
    char32_t c = next_code_point(narrow, &length);
    if (c == kNoCharacter) {
      c = kReplacement;
    } else if (surrogates_shown && is_surrogate(c)) {
      c = '?';
    }
    append_utf16(c, &out);
    narrow.remove_prefix(length);
  }
  return out;
}

}  // namespace

size_t utf8_character(std::string_view text, char32_t *code_point) {
  char32_t c = 0;
  size_t length = utf8_sequence(text, &c);
  if (length == 0 || is_surrogate(c)) {
    return 0;
  }
  *code_point = c;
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
  return utf16_converted(narrow, false);
}

std::u16string utf16_shown(std::string_view narrow) {
  return utf16_converted(narrow, true);
}
