#include <cstdint>

#include "cli/settings.h"

namespace {

bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

int16_t parse_value(const char *text) {
  while (is_space(*text)) {
    ++text;
  }
  bool negative = *text == '-';
  if (*text == '+' || *text == '-') {
    ++text;
  }
  // Unsigned arithmetic wraps instead of overflowing; only the low 16 bits are kept anyway.
  uint16_t number = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    number = static_cast<uint16_t>(number * 10u + static_cast<unsigned>(*text - '0'));
  }
  if (negative) {
    number = static_cast<uint16_t>(0u - number);
  }
  return static_cast<int16_t>(number);
}
