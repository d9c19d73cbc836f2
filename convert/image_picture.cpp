/*
 * Lays out in memory a complete icon file holding one image: file header, directory entry, bitmap
 * header, palette, then the colour and mask rows as given. The sizes are worked out first, because
 * the headers state them ahead of the data they describe.
 */
#include "convert/image_picture.h"

#include <algorithm>

namespace {

void put16(std::vector<uint8_t> *bytes, unsigned value) {
  // Low byte first, the order icon files use whatever the machine's own.
  bytes->push_back(static_cast<uint8_t>(value));
  bytes->push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t> *bytes, uint32_t value) {
  put16(bytes, value & 0xFFFF);
  put16(bytes, value >> 16);
}

// A directory entry's byte for a side: 256 and more as 0, which readers take from the bitmap.
uint8_t entry_byte(int side) {
  return side >= kMaxEntrySide ? 0 : static_cast<uint8_t>(side);
}

constexpr uint32_t kHeaderBytes = 40;
// The 6-byte file header and one 16-byte directory entry put the image at offset 22.
constexpr uint32_t kFirstImage = 6 + 16;

}  // namespace

std::vector<uint8_t> one_image_icon(const IconImage &image, const std::vector<uint8_t> &rows) {
  const auto height = static_cast<size_t>(image.height);
  const size_t colours = size_t{1} << image.bits;
  const size_t colour_bytes = static_cast<size_t>(image.colour_row_stride) * height;
  const size_t mask_bytes = static_cast<size_t>(image.mask_row_stride) * height;
  // A 32x32 image of 4 bits with strides of 16 and 4 takes 40 + 64 + 512 + 128 = 744 bytes.
  const auto image_bytes =
      static_cast<uint32_t>(kHeaderBytes + 4 * colours + colour_bytes + mask_bytes);
  std::vector<uint8_t> icon;
  icon.reserve(kFirstImage + image_bytes);
  put16(&icon, 0);
  put16(&icon, 1);  // an icon file
  put16(&icon, 1);  // of one image
  icon.push_back(entry_byte(image.width));
  icon.push_back(entry_byte(image.height));
  // A count of 256 does not fit the byte and is written as 0.
  icon.push_back(static_cast<uint8_t>(colours < 256 ? colours : 0));
  icon.push_back(0);
  put16(&icon, 1);  // planes
  put16(&icon, static_cast<unsigned>(image.bits));
  put32(&icon, image_bytes);
  put32(&icon, kFirstImage);
  put32(&icon, kHeaderBytes);
  put32(&icon, static_cast<uint32_t>(image.width));
  put32(&icon, static_cast<uint32_t>(2 * image.height));  // the colour rows and the mask's
  put16(&icon, 1);
  put16(&icon, static_cast<unsigned>(image.bits));
  put32(&icon, 0);  // no compression
  put32(&icon, static_cast<uint32_t>(colour_bytes + mask_bytes));
  for (int unused = 0; unused < 4; ++unused) {
    put32(&icon, 0);  // resolutions, and every colour used
  }
  for (size_t i = 0; i < colours; ++i) {
    const Rgb entry = i < image.palette.size() ? image.palette[i] : Rgb{0, 0, 0};
    icon.insert(icon.end(), {entry.blue, entry.green, entry.red, 0});
  }
  // Surplus row bytes are dropped here and the resize below fills missing ones with zeros, so the
  // data has the length the headers state.
  const size_t kept = std::min(rows.size(), colour_bytes + mask_bytes);
  icon.insert(icon.end(), rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(kept));
  icon.resize(kFirstImage + image_bytes, 0);
  return icon;
}
