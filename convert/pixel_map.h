#ifndef KORVANE_CONVERT_PIXEL_MAP_H
#define KORVANE_CONVERT_PIXEL_MAP_H

#include <cstddef>
#include <cstdint>

#include "cli/settings.h"

// The widest output line: 64 icon pixels at magnification 16, one colour index per byte.
constexpr size_t kMaxLineBytes = 1024;

// Turns one icon row of width pixels (colour: two pixels per byte, high nibble first; mask:
// one bit per pixel, highest bit first) into width x magnification colour indices, applying
// the colour replacement and then the transparency of the settings.
void map_row(const uint8_t *colour, const uint8_t *mask, int width, const Settings &settings,
             uint8_t *line);

#endif
