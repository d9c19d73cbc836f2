#include <cstdint>

#include "cli/settings.h"

namespace {

int16_t clamp(int16_t value, int16_t low, int16_t high) {
  return value < low ? low : value > high ? high : value;
}

}  // namespace

void apply_switch(char letter, const char *value) {
  switch (letter) {
    case 'd':
    case 'D':
      settings.dump_palette = true;
      return;
    default:
      break;
  }
  if (value == nullptr) {
    return;
  }
  int16_t number = parse_value(value);
  switch (letter) {
    case 'b':
    case 'B':
      settings.background = clamp(number, 0, 15);
      break;
    case 'c':
    case 'C':
      settings.convert_colour = clamp(number, 0, 15);
      break;
    case 'm':
    case 'M':
      settings.magnification = clamp(number, 1, 16);
      break;
    case 't':
    case 'T':
      settings.transparent_colour = clamp(number, 0, 15);
      break;
    default:
      break;
  }
}
