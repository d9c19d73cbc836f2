#include "convert/shown_name.h"

#include "platform/terminal.h"

namespace {

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character at the start of text and its code point;
// 0 when none starts there.
size_t utf8_character(std::string_view text, char32_t *code_point) {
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

bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

std::string terminal_safe(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  while (!name.empty()) {
    char32_t c = static_cast<unsigned char>(name[0]);
    size_t length = c >= 0x80 ? utf8_character(name, &c) : 1;
    if (length == 0) {
      length = 1;  // a byte of no character: kept, unless it is a C1 control on its own
    }
    shown += is_control(c) ? std::string_view("?") : name.substr(0, length);
    name.remove_prefix(length);
  }
  return shown;
}

const char *shown_name(const char *name, std::string *storage) {
  if (!output_is_terminal()) {
    return name;
  }
  *storage = terminal_safe(name);
  return storage->c_str();
}
