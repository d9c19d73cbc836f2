/*
 * Builds icon files in memory for the tests, from fixtures whose pixels follow fixed formulas, so
 * the same call gives the same bytes. A fixture is made first, may be altered by the test, and is
 * then turned into bytes. One path writes a single 4-bit image at the offsets of icon_field; the
 * other writes a directory of images of differing depths, each with its own header, palette and
 * rows. Both store numbers low byte first and rows from the bottom up.
 */
#include "tests/icon_fixture.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

IconFixture make_icon(int width, int height) {
  IconFixture icon;
  icon.width = width;
  icon.height = height;
  icon.bitmap_width = width;
  // The bitmap's height counts the colour rows and the mask rows together, so a 32-pixel icon
  // states 64.
  icon.bitmap_height = 2 * height;
  for (int i = 0; i < kPaletteSize; ++i) {
    // The three channels follow different formulas, so swapped channels show: entry 1 is 17, 246,
    // 1.
    icon.palette.push_back(Rgb{static_cast<uint8_t>(16 * i + 1), static_cast<uint8_t>(255 - 9 * i),
                               static_cast<uint8_t>(i * i)});
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The remainder keeps each pixel within 0 to 15, the four bits append_rows packs it into. At
      // x 5, y 2 it is 5 + 6 + 1 = 12.
      icon.pixels.push_back(static_cast<uint8_t>((x + 3 * y + x * y / 7) % 16));
    }
  }
  return icon;
}

IconFixture make_icon(int side) {
  return make_icon(side, side);
}

IconFixture make_palette_icon(int width, int height, int bits) {
  IconFixture icon = make_icon(width, height);
  const int colours = 1 << bits;
  // The directory has one byte for the count, so 256 colours are stored as 0, while 16 stay 16.
  icon.colour_count = colours & 0xFF;
  icon.palette.clear();
  for (int i = 0; i < colours; ++i) {
    icon.palette.push_back(
        Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 37)});
  }
  icon.pixels.clear();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Uneven along the row, so that every byte of a row of 1 bit a pixel differs.
      icon.pixels.push_back(
          static_cast<uint8_t>((x * 7 + y * 13 + x * x / 5 + x * y / 3) % colours));
      // Sets a slanted pattern, such as x 5 in row 0 and x 3 in row 1, so a mask read from the
      // wrong row or column differs.
      icon.mask.push_back(static_cast<uint8_t>((x + 2 * y) % 5 == 0));
    }
  }
  return icon;
}

void put_u16(std::vector<uint8_t> &bytes, size_t offset, uint16_t value) {
  // Low byte first: 0x1234 is stored as 34 12. The vector must already reach past offset + 1,
  // since nothing is grown here.
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void put_u32(std::vector<uint8_t> &bytes, size_t offset, uint32_t value) {
  put_u16(bytes, offset, static_cast<uint16_t>(value));
  put_u16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

namespace {

void append_headers(const IconFixture &icon, std::vector<uint8_t> &bytes) {
  // Drops whatever the vector held and zeroes the headers up to the palette's offset, so fields
  // not set below read 0 and the palette appended next lands in its place.
  bytes.assign(icon_field::kPalette, 0);
  put_u16(bytes, icon_field::kType, 1);
  put_u16(bytes, icon_field::kCount, 1);
  bytes[icon_field::kWidth] = static_cast<uint8_t>(icon.width);
  bytes[icon_field::kHeight] = static_cast<uint8_t>(icon.height);
  bytes[icon_field::kColours] = static_cast<uint8_t>(icon.colour_count);
  put_u16(bytes, 10, 1);  // planes
  put_u16(bytes, 12, 4);  // bits per pixel
  put_u32(bytes, icon_field::kImagePosition, icon_field::kBitmap);
  put_u32(bytes, icon_field::kHeaderSize, 40);
  // Taken from the bitmap's own fields, not the directory's width and height, so a test can make
  // the two disagree.
  put_u32(bytes, icon_field::kBitmapWidth, static_cast<uint32_t>(icon.bitmap_width));
  put_u32(bytes, icon_field::kBitmapHeight, static_cast<uint32_t>(icon.bitmap_height));
  put_u16(bytes, icon_field::kPlanes, 1);
  put_u16(bytes, icon_field::kBitsPerPixel, 4);
}

void append_palette(const IconFixture &icon, std::vector<uint8_t> &bytes) {
  for (const Rgb &entry : icon.palette) {
    // Colour table entries are four bytes, blue first, with the last byte 0.
    bytes.insert(bytes.end(), {entry.blue, entry.green, entry.red, 0});
  }
}

// Rows bottom first: colour rows of two pixels a byte, then mask rows padded to 4 bytes.
void append_rows(const IconFixture &icon, std::vector<uint8_t> &bytes) {
  const int width = icon.image_width();
  const int height = icon.image_height();
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; x += 2) {
      const uint8_t *pair = &icon.pixels[static_cast<size_t>(y) * width + x];
      bytes.push_back(static_cast<uint8_t>(pair[0] << 4 | pair[1]));
    }
  }
  if (!icon.with_mask_rows) {
    return;
  }
  const int stride = (width / 8 + 3) / 4 * 4;
  for (int y = height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(static_cast<size_t>(stride), 0);
    // With an empty mask the loop is skipped, yet the zeroed row is still appended, so the file
    // keeps its full length.
    for (int x = 0; x < width && !icon.mask.empty(); ++x) {
      if (icon.mask[static_cast<size_t>(y) * width + x] != 0) {
        row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
}

}  // namespace

std::vector<uint8_t> icon_bytes(const IconFixture &icon) {
  size_t pixels =
      static_cast<size_t>(icon.image_width()) * static_cast<size_t>(icon.image_height());
  // append_rows indexes pixels and mask by the image's size without checking, so a fixture altered
  // to a size its pixels do not fit is stopped here. An empty mask is allowed.
  if (icon.pixels.size() != pixels || (!icon.mask.empty() && icon.mask.size() != pixels)) {
    throw std::logic_error("the fixture's pixels or mask do not fit its size");
  }
  std::vector<uint8_t> bytes;
  append_headers(icon, bytes);
  append_palette(icon, bytes);
  append_rows(icon, bytes);
  return bytes;
}

namespace {

// A pixel of bits (1, 4 or 8) into its place in a row, the leftmost in the highest bits.
void put_pixel(std::vector<uint8_t> &row, int x, int bits, uint8_t pixel) {
  const auto per_byte = static_cast<size_t>(8 / bits);
  // At 4 bits, x 3 is the second pixel of byte 1 and shifts by 8 - 4 - 4 = 0; at 1 bit, x 10 is
  // the third of byte 1 and shifts by 5. The value is merged with OR, so the row must start
  // zeroed.
  const int shift = 8 - bits - bits * static_cast<int>(static_cast<size_t>(x) % per_byte);
  const auto value = static_cast<unsigned>(pixel & ((1 << bits) - 1));
  row[static_cast<size_t>(x) / per_byte] |= static_cast<uint8_t>(value << shift);
}

// The fixture must hold a pixel for each position of the image, and as many mask entries unless
// the mask is empty.
void append_padded_rows(const IconFixture &icon, int bits, std::vector<uint8_t> &bytes) {
  const int width = icon.image_width();
  const int height = icon.image_height();
  // Rounds the row's bits up to whole 32-bit units: 17 pixels of 4 bits are 68 bits, so three
  // units or 12 bytes.
  const auto colour_stride = static_cast<size_t>((width * bits + 31) / 32) * 4;
  const auto mask_stride = static_cast<size_t>((width + 31) / 32) * 4;
  for (int y = height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(colour_stride, 0);
    for (int x = 0; x < width; ++x) {
      put_pixel(row, x, bits, icon.pixels[static_cast<size_t>(y) * width + x]);
    }
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  for (int y = height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(mask_stride, 0);
    for (int x = 0; x < width && !icon.mask.empty(); ++x) {
      if (icon.mask[static_cast<size_t>(y) * width + x] != 0) {
        row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
}

}  // namespace

std::vector<uint8_t> icon_file_bytes(const std::vector<ImageFixture> &images) {
  // Room for the whole directory comes first, so the images can be appended behind it while their
  // entries are filled in. With two images the first starts at 6 + 32 = 38.
  std::vector<uint8_t> bytes(6 + 16 * images.size(), 0);
  put_u16(bytes, 2, 1);
  put_u16(bytes, 4, static_cast<uint16_t>(images.size()));
  for (size_t i = 0; i < images.size(); ++i) {
    const IconFixture &icon = images[i].icon;
    const size_t entry = 6 + 16 * i;
    bytes[entry] = static_cast<uint8_t>(icon.width & 0xFF);  // 256 is 0
    bytes[entry + 1] = static_cast<uint8_t>(icon.height & 0xFF);
    bytes[entry + 2] = static_cast<uint8_t>(icon.colour_count);
    put_u16(bytes, entry + 4, 1);
    put_u16(bytes, entry + 6, static_cast<uint16_t>(images[i].bits));
    // Taken before anything of this image is appended, as both its offset and its size are worked
    // out from it.
    const size_t position = bytes.size();
    put_u32(bytes, entry + 12, static_cast<uint32_t>(position));
    std::vector<uint8_t> header(40, 0);
    put_u32(header, 0, 40);
    put_u32(header, 4, static_cast<uint32_t>(icon.bitmap_width));
    put_u32(header, 8, static_cast<uint32_t>(icon.bitmap_height));
    put_u16(header, 12, 1);
    put_u16(header, 14, static_cast<uint16_t>(images[i].bits));
    bytes.insert(bytes.end(), header.begin(), header.end());
    append_palette(icon, bytes);
    const int bits = images[i].bits;
    // Rows of 1 or 8 bits are written only with a full palette of 2 or 256 colours. Otherwise, and
    // at other depths, the image is just its header and palette.
    if (bits == 4 || ((bits == 1 || bits == 8) && icon.palette.size() == (size_t{1} << bits))) {
      append_padded_rows(icon, bits, bytes);
    }
    // The size is known only now that header, palette and rows are in place.
    put_u32(bytes, entry + 8, static_cast<uint32_t>(bytes.size() - position));
  }
  return bytes;
}

void write_file(const std::string &path, const std::vector<uint8_t> &bytes) {
  // An existing file is replaced, and the stream's destructor flushes and closes it, so the bytes
  // are handed over before the caller starts a program on it.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, the same as an empty file.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
