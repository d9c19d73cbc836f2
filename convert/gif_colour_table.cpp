/*
 * Sizes a GIF's colour table by the indices its pixels will really be written with. A 16-colour
 * image gets a fixed answer; for the others the rows are read through the pixel map, the indices
 * marked, a free one chosen for -g, and the highest rounded up to a table size.
 */
#include "convert/gif_colour_table.h"

#include <algorithm>

#include "convert/pixel_map.h"

namespace {

constexpr int kIndices = kMaxPaletteSize;

// Which indices the image's pixels are written with, those under the mask left out where the
// mask decides their index (-t, -g).
void used_indices(IconStream *icon, const IconImage &image, const PixelMap &map, bool used[]) {
  const bool with_mask = map.transparent != -1;
  uint8_t colour[kColourRowBytes];
  uint8_t mask[kMaskRowBytes] = {};
  uint8_t line[kMaxImageSide];
  for (int row = 0; row < image.height; ++row) {
    if (!read_icon_row(icon, image, row, with_mask, colour, mask)) {
      return;
    }
    map_indices(map, image.bits, colour, image.width, line);
    for (int x = 0; x < image.width; ++x) {
      // The leftmost pixel is the mask byte's high bit: x = 10 tests 0x20 in mask[1].
      const bool masked = with_mask && (mask[x / 8] & (0x80 >> (x % 8))) != 0;
      used[line[x]] = used[line[x]] || !masked;
    }
  }
}

// Returns -1 when every index it may take is used, which colour_table passes on as fits = false.
int transparent_index(const IconImage &image, const bool used[]) {
  if (image.palette_size < kIndices) {
    for (int i = image.palette_size; i < kIndices; ++i) {
      if (!used[i]) {
        return i;
      }
    }
    return -1;
  }
  for (int i = kIndices - 1; i >= 0; --i) {
    if (!used[i]) {
      return i;
    }
  }
  return -1;
}

// A highest index of 0 or 1 gives 2 entries, 2 gives 4, and 255 gives 256.
int table_size(int highest) {
  int size = 2;
  while (size <= highest) {
    size *= 2;
  }
  return size;
}

}  // namespace

ColourTable colour_table(IconStream *icon, const IconImage &image, const Settings &settings) {
  ColourTable table;
  if (image.bits == 4) {
    table.size = settings.transparent_gif ? kTransparentTableSize : kPaletteSize;
    table.transparent = settings.transparent_gif ? kTransparentIndex : -1;
    return table;
  }
  bool used[kIndices] = {};
  // Masked pixels are left out of the count alike under -t and -g: their index is the mask's.
  Settings counted = settings;
  counted.transparent_gif = false;
  // The 0 only makes the count leave masked pixels out; the real index can be chosen only once the
  // used ones are known.
  if (settings.transparent_gif) {
    counted.transparent_colour = 0;
  }
  used_indices(icon, image, make_pixel_map(counted), used);
  int highest = std::max<int>(image.palette_size - 1, settings.background);
  for (int i = 0; i < kIndices; ++i) {
    highest = used[i] ? std::max(highest, i) : highest;
  }
  if (!settings.transparent_gif) {
    highest = std::max<int>(highest, settings.transparent_colour);
  } else {
    table.transparent = transparent_index(image, used);
    table.fits = table.transparent != -1;
    highest = std::max(highest, table.transparent);
  }
  table.size = table_size(highest);
  return table;
}
