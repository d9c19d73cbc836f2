/*
 * Works the settings into lookup tables once, then turns each icon row into colour indices through
 * them. make_pixel_map() fills the tables; map_row() lays down the colours, a byte of two pixels
 * at a time for 4 bits, and writes the transparent index over the masked pixels last. The line
 * given must hold width times magnification bytes.
 */
#include "convert/pixel_map.h"

#include <cstring>

#include "icon/icon_reader.h"

PixelMap make_pixel_map(const Settings &settings, int gif_transparent) {
  PixelMap map;
  for (int i = 0; i < 256; ++i) {
    // A convert_colour of -1 equals no i and leaves each index as it is.
    map.index[i] = settings.convert_colour == i ? static_cast<uint8_t>(settings.background)
                                                : static_cast<uint8_t>(i);
  }
  uint8_t index[16];
  for (int i = 0; i < 16; ++i) {
    index[i] = settings.convert_colour == i ? static_cast<uint8_t>(settings.background)
                                            : static_cast<uint8_t>(i);
  }
  for (int byte = 0; byte < 256; ++byte) {
    // With convert_colour 3 and background 7, byte 0x3A gives the pair 7, 10.
    map.pair[byte][0] = index[byte >> 4];
    map.pair[byte][1] = index[byte & 0x0F];
  }
  map.magnification = static_cast<size_t>(settings.magnification);
  map.transparent = settings.transparent_gif ? gif_transparent : settings.transparent_colour;
  return map;
}

void map_indices(const PixelMap &map, int bits, const uint8_t *colour, int width, uint8_t *line) {
  if (bits == 8) {
    for (int x = 0; x < width; ++x) {
      line[x] = map.index[colour[x]];
    }
    return;
  }
  for (int x = 0; x < width; ++x) {
    // The highest bit is the leftmost pixel: pixel 10 is bit 5 of byte 1.
    line[x] = map.index[(colour[x / 8] >> (7 - x % 8)) & 1];
  }
}

namespace {

void put_colours(const PixelMap &map, const uint8_t *colour, int bytes, uint8_t *line) {
  const size_t m = map.magnification;
  if (m == 1) {
    for (int i = 0; i < bytes; ++i) {
      std::memcpy(line + 2 * static_cast<size_t>(i), map.pair[colour[i]], 2);
    }
    return;
  }
  for (int i = 0; i < bytes; ++i) {
    // Byte i makes pixels 2i and 2i + 1: at magnification 3, byte 1 fills 6 to 8 and then 9 to 11
    // of the line.
    std::memset(line + 2 * static_cast<size_t>(i) * m, map.pair[colour[i]][0], m);
    std::memset(line + (2 * static_cast<size_t>(i) + 1) * m, map.pair[colour[i]][1], m);
  }
}

// The last pixel of an odd width: the high half of its byte.
void put_last_colour(const PixelMap &map, const uint8_t *colour, int width, uint8_t *line) {
  const size_t m = map.magnification;
  const auto x = static_cast<size_t>(width - 1);
  std::memset(line + x * m, map.pair[colour[x / 2]][0], m);
}

// Most mask bytes are 0 (nothing transparent there) and cost one test each. The last byte of
// a width that is no multiple of 8 holds only its first width % 8 bits.
void put_transparency(const PixelMap &map, const uint8_t *mask, int width, uint8_t *line) {
  const size_t m = map.magnification;
  const int bytes = (width + 7) / 8;
  for (int i = 0; i < bytes; ++i) {
    // For width 10, byte 1 gives 2 bits; taking all 8 could write past the end of the line.
    const int bits = i == bytes - 1 && width % 8 != 0 ? width % 8 : 8;
    for (int bit = 0; mask[i] != 0 && bit < bits; ++bit) {
      if ((mask[i] & (0x80 >> bit)) != 0) {
        std::memset(line + (8 * static_cast<size_t>(i) + static_cast<size_t>(bit)) * m,
                    map.transparent, m);
      }
    }
  }
}

// The pixels of a row of 1 or 8 bits, each magnification times.
void put_indices(const PixelMap &map, int bits, const uint8_t *colour, int width, uint8_t *line) {
  const size_t m = map.magnification;
  if (m == 1) {
    map_indices(map, bits, colour, width, line);
    return;
  }
  // The indices are first put here unmagnified, so a magnified row may have at most
  // kColourRowBytes pixels.
  uint8_t indices[kColourRowBytes];
  map_indices(map, bits, colour, width, indices);
  for (int x = 0; x < width; ++x) {
    std::memset(line + static_cast<size_t>(x) * m, indices[x], m);
  }
}

}  // namespace

void map_row(const PixelMap &map, int bits, const uint8_t *colour, const uint8_t *mask, int width,
             uint8_t *line) {
  if (bits != 4) {
    put_indices(map, bits, colour, width, line);
  } else {
    // For width 5 this covers pixels 0 to 3 and leaves the high half of byte 2 to
    // put_last_colour().
    put_colours(map, colour, width / 2, line);
    if (width % 2 != 0) {
      put_last_colour(map, colour, width, line);
    }
  }
  // With transparent at -1 the mask is not read.
  if (map.transparent != -1) {
    put_transparency(map, mask, width, line);
  }
}
