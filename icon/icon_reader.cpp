#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "icon/icon_image.h"

// Icon header and its one directory entry, 22 bytes at position 0, little-endian:
//   0  u16  reserved          0
//   2  u16  resource type     1 (icon)
//   4  u16  image count       1
//   6  u8   width             16, 32 or 64
//   7  u8   height            16, 32 or 64
//   8  u8   colour count      2, 8 or 16
//   9  ...  reserved, planes, bits per pixel, data size: not looked at
//  18  u32  image position    where the bitmap header starts
//
// Bitmap header, 40 bytes at the image position:
//   0  u32  header size       40
//   4  s32  width             lowers the effective width when smaller
//   8  s32  height            lowers the effective height when smaller (normally 2 x height)
//  12  u16  planes            1
//  14  u16  bits per pixel    4
//  16  u32  compression       0
//  20  u32  image size        not looked at
//  24  u32  x resolution      0
//  28  u32  y resolution      0
//  32  ...  colours used, important colours: not looked at
//
// Then 16 palette entries of blue, green, red, unused; then H colour rows of W/2 bytes and
// H mask rows of W/8 bytes padded to 4, each set of rows bottom row first.

namespace {

constexpr size_t kIconHeaderSize = 22;
constexpr size_t kBitmapHeaderSize = 40;
constexpr size_t kPaletteBytes = 4 * kPaletteSize;

uint16_t u16_at(const uint8_t *bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t u32_at(const uint8_t *bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

int32_t s32_at(const uint8_t *bytes) {
  return static_cast<int32_t>(u32_at(bytes));
}

// Reads exactly size bytes at position; false on an error or a short file.
bool read_at(int icon, off_t position, uint8_t *buffer, size_t size) {
  while (size > 0) {
    ssize_t got = pread(icon, buffer, size, position);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return false;
    }
    buffer += got;
    size -= static_cast<size_t>(got);
    position += got;
  }
  return true;
}

bool is_icon_side(unsigned pixels) {
  return pixels == 16 || pixels == 32 || pixels == 64;
}

bool check_icon_header(const uint8_t *header) {
  if (u16_at(header) != 0 || u16_at(header + 2) != 1 || u16_at(header + 4) != 1) {
    return false;
  }
  unsigned colours = header[8];
  return is_icon_side(header[6]) && is_icon_side(header[7]) &&
         (colours == 2 || colours == 8 || colours == 16);
}

// The bitmap header may lower the entry's size. A width or height that is not positive, or a
// width that does not fill whole mask bytes, leaves no rows that the file could hold.
bool effective_size(const uint8_t *icon_header, const uint8_t *bitmap, IconImage *image) {
  int32_t width = icon_header[6];
  int32_t height = icon_header[7];
  int32_t bitmap_width = s32_at(bitmap + 4);
  int32_t bitmap_height = s32_at(bitmap + 8);
  if (bitmap_width < width) {
    width = bitmap_width;
  }
  if (bitmap_height < height) {
    height = bitmap_height;
  }
  if (width <= 0 || height <= 0 || width % 8 != 0) {
    return false;
  }
  image->width = static_cast<int16_t>(width);
  image->height = static_cast<int16_t>(height);
  return true;
}

bool check_bitmap_header(const uint8_t *icon_header, const uint8_t *bitmap, IconImage *image) {
  if (u32_at(bitmap) != kBitmapHeaderSize || u32_at(bitmap + 16) != 0 || u16_at(bitmap + 12) != 1) {
    return false;
  }
  if (!effective_size(icon_header, bitmap, image)) {
    return false;
  }
  return u32_at(bitmap + 24) == 0 && u32_at(bitmap + 28) == 0 && u16_at(bitmap + 14) == 4;
}

void set_palette(const uint8_t *entries, IconImage *image) {
  for (int i = 0; i < kPaletteSize; ++i) {
    const uint8_t *entry = entries + 4 * i;
    image->palette[i] = Rgb{entry[2], entry[1], entry[0]};
  }
}

void set_row_layout(off_t palette_end, IconImage *image) {
  image->palette_end = palette_end;
  image->colour_row_length = image->width / 2;
  image->mask_row_length = image->width / 8;
  image->mask_row_stride = (image->mask_row_length + 3) / 4 * 4;
}

}  // namespace

int open_icon(const char *name) {
  int icon = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (icon < 0) {
    return kNoIcon;
  }
  struct stat status;
  if (fstat(icon, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(icon);
    return kNoIcon;
  }
  return icon;
}

void close_icon(int icon) {
  if (icon != kNoIcon) {
    close(icon);
  }
}

bool read_icon_header(int icon, IconImage *image) {
  uint8_t header[kIconHeaderSize];
  if (!read_at(icon, 0, header, sizeof header) || !check_icon_header(header)) {
    return false;
  }
  off_t bitmap_position = u32_at(header + 18);
  uint8_t bitmap[kBitmapHeaderSize];
  if (!read_at(icon, bitmap_position, bitmap, sizeof bitmap)) {
    return false;
  }
  IconImage found;
  if (!check_bitmap_header(header, bitmap, &found)) {
    return false;
  }
  uint8_t entries[kPaletteBytes];
  off_t palette_position = bitmap_position + static_cast<off_t>(kBitmapHeaderSize);
  if (!read_at(icon, palette_position, entries, sizeof entries)) {
    return false;
  }
  set_palette(entries, &found);
  set_row_layout(palette_position + static_cast<off_t>(kPaletteBytes), &found);
  *image = found;
  return true;
}

bool read_icon_row(int icon, const IconImage &image, int row, bool with_mask,
                   uint8_t colour[kColourRowBytes], uint8_t mask[kMaskRowBytes]) {
  if (row < 0 || row >= image.height) {
    return false;
  }
  off_t rows_below = image.height - 1 - row;
  off_t colour_rows = static_cast<off_t>(image.colour_row_length) * image.height;
  if (with_mask) {
    off_t mask_position =
        image.palette_end + colour_rows + static_cast<off_t>(image.mask_row_stride) * rows_below;
    if (!read_at(icon, mask_position, mask, static_cast<size_t>(image.mask_row_length))) {
      return false;
    }
  }
  off_t colour_position = image.palette_end + image.colour_row_length * rows_below;
  return read_at(icon, colour_position, colour, static_cast<size_t>(image.colour_row_length));
}
