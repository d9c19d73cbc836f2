// The very image a GIF was made from, as an icon file of that one image, for a front end to
// draw beside the GIF: its own palette, indices and mask, at its own size.
#ifndef KORVANE_CONVERT_IMAGE_PICTURE_H
#define KORVANE_CONVERT_IMAGE_PICTURE_H

#include <cstdint>
#include <vector>

#include "icon/icon_reader.h"

// An icon file of one image: the image's palette (2^bits entries, the missing ones black) and
// its rows as read (rows: the colour rows, then the mask rows, the last of which may end at
// its own length), under a bitmap header that counts both.
std::vector<uint8_t> one_image_icon(const IconImage &image, const std::vector<uint8_t> &rows);

#endif
