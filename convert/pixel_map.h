// How the settings turn a row of icon pixels into a line of GIF colour indices.
#ifndef KORVANE_CONVERT_PIXEL_MAP_H
#define KORVANE_CONVERT_PIXEL_MAP_H

#include <cstddef>
#include <cstdint>

#include "cli/settings.h"

// The widest output line: 1024 icon pixels at magnification 16, one colour index per byte.
constexpr size_t kMaxLineBytes = 16384;

// A transparent GIF's colour table: the icon's 16 colours, then 16 of black, the first of them
// the transparent index that masked pixels take.
constexpr int kTransparentTableSize = 32;
constexpr int kTransparentIndex = 16;

// What the settings make of the icon's pixels, worked out once for an image: for each byte of
// a colour row, the indices of its left and right pixel after the colour replacement.
struct PixelMap {
  uint8_t pair[256][2];
  size_t magnification;
  int transparent;  // the index for masked pixels, or -1: -t's, or a transparent GIF's
};

PixelMap make_pixel_map(const Settings &settings);

// Turns one icon row of width pixels (colour: two pixels per byte, high nibble first; mask:
// one bit per pixel, highest bit first) into width x magnification colour indices. Masked
// pixels take the transparent index, whatever the colour replacement made of them.
void map_row(const PixelMap &map, const uint8_t *colour, const uint8_t *mask, int width,
             uint8_t *line);

#endif
