// Builds icon files of any size, palette, pixels and mask, and lets tests spoil any field.
#ifndef KORVANE_TESTS_ICON_FIXTURE_H
#define KORVANE_TESTS_ICON_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "icon/icon_reader.h"

struct IconFixture {
  int width = 32;   // directory entry
  int height = 32;  // directory entry
  int colour_count = 16;
  int32_t bitmap_width = 32;    // bitmap header; the image has min(width, bitmap_width) columns
  int32_t bitmap_height = 64;   // bitmap header; min(height, bitmap_height) rows
  std::vector<Rgb> palette;     // 16 entries
  std::vector<uint8_t> pixels;  // colour indices, top row first, image width x image height
  std::vector<uint8_t> mask;    // 0 or 1 for each pixel, top row first; empty: none set
  bool with_mask_rows = true;   // false: the file ends right after the colour rows

  int image_width() const { return bitmap_width < width ? bitmap_width : width; }
  int image_height() const { return bitmap_height < height ? bitmap_height : height; }
};

// A square or oblong icon with a distinct palette and a pattern that uses every index.
IconFixture make_icon(int width, int height);
IconFixture make_icon(int side);

// An image of bits (1 or 8) a pixel with a whole palette of its depth (2 or 256 distinct
// colours), a pattern over every index it may hold, and a mask.
IconFixture make_palette_icon(int width, int height, int bits);

// The file's bytes, laid out as a Windows icon of one 4-bit image.
std::vector<uint8_t> icon_bytes(const IconFixture &icon);

// An icon file of several images, in this order, each 4-bit image of any size with its rows
// padded to 4 bytes; a side of 256 is a directory byte of 0. bits gives an image another depth
// in its bitmap header; its rows are written for 1 and 8 bits with a palette of 2 or 256.
struct ImageFixture {
  IconFixture icon;
  int bits = 4;
};
std::vector<uint8_t> icon_file_bytes(const std::vector<ImageFixture> &images);

// Field offsets in the file, for spoiling one at a time.
namespace icon_field {
constexpr size_t kReserved = 0;
constexpr size_t kType = 2;
constexpr size_t kCount = 4;
constexpr size_t kWidth = 6;
constexpr size_t kHeight = 7;
constexpr size_t kColours = 8;
constexpr size_t kImagePosition = 18;
constexpr size_t kBitmap = 22;  // the bitmap header follows the one directory entry
constexpr size_t kHeaderSize = kBitmap + 0;
constexpr size_t kBitmapWidth = kBitmap + 4;
constexpr size_t kBitmapHeight = kBitmap + 8;
constexpr size_t kPlanes = kBitmap + 12;
constexpr size_t kBitsPerPixel = kBitmap + 14;
constexpr size_t kCompression = kBitmap + 16;
constexpr size_t kXResolution = kBitmap + 24;
constexpr size_t kYResolution = kBitmap + 28;
constexpr size_t kPalette = kBitmap + 40;
constexpr size_t kRows = kPalette + 64;
}  // namespace icon_field

void put_u16(std::vector<uint8_t> &bytes, size_t offset, uint16_t value);
void put_u32(std::vector<uint8_t> &bytes, size_t offset, uint32_t value);

void write_file(const std::string &path, const std::vector<uint8_t> &bytes);
std::vector<uint8_t> read_file(const std::string &path);

#endif
