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
// a 16-colour row, the indices of its left and right pixel after the colour replacement, and
// for each index of another depth, what it becomes.
struct PixelMap {
  uint8_t pair[256][2];
  uint8_t index[256];
  size_t magnification;
  int transparent;  // the index for masked pixels, or -1: -t's, or a transparent GIF's
};

// gif_transparent is the index a transparent GIF's masked pixels take.
PixelMap make_pixel_map(const Settings &settings, int gif_transparent = kTransparentIndex);

// The index of each of width pixels of a row of 1 or 8 bits a pixel, after the colour
// replacement, one a byte; nothing magnified, the mask not looked at.
void map_indices(const PixelMap &map, int bits, const uint8_t *colour, int width, uint8_t *line);

// Turns one icon row of width pixels of bits each (colour: 4 bits, two pixels per byte, high
// nibble first; 1 bit, highest bit first; 8 bits, a byte each; mask: one bit per pixel, highest
// bit first) into width x magnification colour indices. Masked pixels take the transparent
// index, whatever the colour replacement made of them.
void map_row(const PixelMap &map, int bits, const uint8_t *colour, const uint8_t *mask, int width,
             uint8_t *line);

#endif
