#include "convert/pixel_map.h"

#include <cstring>

namespace {

bool is_masked(const uint8_t *mask, int x) {
  return (mask[x / 8] & (0x80 >> (x % 8))) != 0;
}

// A pixel of the output line as an M-wide block; at magnification 1, a single store.
void put_block(uint8_t *at, uint8_t index, size_t block) {
  if (block == 1) {
    *at = index;
  } else {
    std::memset(at, index, block);
  }
}

}  // namespace

void map_row(const uint8_t *colour, const uint8_t *mask, int width, const Settings &settings,
             uint8_t *line) {
  uint8_t index[16];
  for (int i = 0; i < 16; ++i) {
    index[i] = settings.convert_colour == i ? static_cast<uint8_t>(settings.background)
                                            : static_cast<uint8_t>(i);
  }
  const size_t block = static_cast<size_t>(settings.magnification);
  const bool transparency = settings.transparent_colour != -1;
  const uint8_t transparent = static_cast<uint8_t>(settings.transparent_colour);
  for (int x = 0; x < width; x += 2) {
    uint8_t left = index[colour[x / 2] >> 4];
    uint8_t right = index[colour[x / 2] & 0x0F];
    if (transparency && is_masked(mask, x)) {
      left = transparent;
    }
    if (transparency && is_masked(mask, x + 1)) {
      right = transparent;
    }
    put_block(line + static_cast<size_t>(x) * block, left, block);
    put_block(line + static_cast<size_t>(x + 1) * block, right, block);
  }
}
