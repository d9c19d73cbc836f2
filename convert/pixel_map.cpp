#include "convert/pixel_map.h"

#include <cstring>

namespace {

uint8_t replace_colour(uint8_t pixel, const Settings &settings) {
  return settings.convert_colour != -1 && pixel == settings.convert_colour
             ? static_cast<uint8_t>(settings.background)
             : pixel;
}

bool is_masked(const uint8_t *mask, int x) {
  return (mask[x / 8] & (0x80 >> (x % 8))) != 0;
}

}  // namespace

void map_row(const uint8_t *colour, const uint8_t *mask, int width, const Settings &settings,
             uint8_t *line) {
  const size_t block = static_cast<size_t>(settings.magnification);
  const bool transparency = settings.transparent_colour != -1;
  const uint8_t transparent = static_cast<uint8_t>(settings.transparent_colour);
  for (int x = 0; x < width; x += 2) {
    uint8_t left = replace_colour(colour[x / 2] >> 4, settings);
    uint8_t right = replace_colour(colour[x / 2] & 0x0F, settings);
    if (transparency && is_masked(mask, x)) {
      left = transparent;
    }
    if (transparency && is_masked(mask, x + 1)) {
      right = transparent;
    }
    std::memset(line + static_cast<size_t>(x) * block, left, block);
    std::memset(line + static_cast<size_t>(x + 1) * block, right, block);
  }
}
