#include <algorithm>
#include <cstring>

#include "icon/icon_reader.h"
#include "icon/little_endian.h"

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
// H mask rows of W/8 bytes, each row padded to a multiple of 4 bytes and each set of rows
// bottom row first.
//
// With -a every entry of the directory is read, 16 bytes each from position 6:
//   0  u8   width             0 means 256
//   1  u8   height            0 means 256
//   2  ...  colour count, reserved, planes, bits per pixel: not looked at
//   8  u32  image size        not looked at
//  12  u32  image position    where the bitmap header (or a PNG image) starts
// and of the bitmap header also
//  32  u32  colours used      the palette's entries, where the bytes hold no more (1 to 15)
//
// With -p a bitmap of 1 or 8 bits is read too, its palette 2 or 256 entries (or biClrUsed's, by
// the same rule), its rows W x bits / 8 bytes rounded up and padded to 4. A cursor file is an
// icon file of type 2, whose entries hold the hot spot where an icon's hold planes and bits:
//   4  u16  hot spot x
//   6  u16  hot spot y

namespace {

constexpr size_t kIconHeaderSize = 22;
constexpr size_t kBitmapHeaderSize = 40;
constexpr size_t kPaletteBytes = size_t{4} * kPaletteSize;
constexpr uint16_t kCursorType = 2;
// What follows the image position: the bitmap header, then the palette.
constexpr size_t kBitmapAndPalette = kBitmapHeaderSize + kPaletteBytes;

int32_t s32_at(const uint8_t *bytes) {
  return static_cast<int32_t>(u32_at(bytes));
}

bool is_icon_side(unsigned pixels) {
  return pixels == 16 || pixels == 32 || pixels == 64;
}

// The colour count is a 16-colour image's to check; -p's images of 2 and 256 colours hold
// anything there (256 does not fit a byte).
bool check_icon_header(const uint8_t *header, bool palette_images) {
  return is_icon_start(header, palette_images) && u16_at(header + 4) == 1 &&
         is_icon_side(header[6]) && is_icon_side(header[7]);
}

bool check_colour_count(const uint8_t *header, int bits) {
  unsigned colours = header[8];
  return bits != 4 || colours == 2 || colours == 8 || colours == 16;
}

bool is_palette_depth(int bits, bool palette_images) {
  return bits == 4 || (palette_images && (bits == 1 || bits == 8));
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

bool check_bitmap_header(const uint8_t *icon_header, const uint8_t *bitmap, bool palette_images,
                         IconImage *image) {
  if (u32_at(bitmap) != kBitmapHeaderSize || u32_at(bitmap + 16) != 0 || u16_at(bitmap + 12) != 1) {
    return false;
  }
  if (!effective_size(icon_header, bitmap, image)) {
    return false;
  }
  const int bits = u16_at(bitmap + 14);
  return u32_at(bitmap + 24) == 0 && u32_at(bitmap + 28) == 0 &&
         is_palette_depth(bits, palette_images) && check_colour_count(icon_header, bits);
}

size_t read_source(const ByteSource &bytes, uint64_t position, uint8_t *buffer, size_t size) {
  return bytes.read(bytes.holder, position, buffer, size);
}

// The first count entries, from the bytes read with the bitmap header (got of them) where they
// are all there, else from the source; the rest stay black.
void set_palette(const ByteSource &bytes, const uint8_t *bitmap, size_t got, IconImage *image) {
  const auto count = static_cast<size_t>(image->palette_size);
  uint8_t read[4 * kMaxPaletteSize];
  const uint8_t *entries = bitmap + kBitmapHeaderSize;
  if (got < kBitmapHeaderSize + 4 * count) {
    const uint64_t start = image->palette_end - 4 * count;
    read_source(bytes, start, read, 4 * count);
    entries = read;
  }
  image->palette.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t *entry = entries + 4 * i;
    image->palette[i] = Rgb{entry[2], entry[1], entry[0]};
  }
}

void set_row_layout(uint64_t palette_end, IconImage *image) {
  image->palette_end = palette_end;
  image->colour_row_length = (image->width * image->bits + 7) / 8;
  image->colour_row_stride = (image->width * image->bits + 31) / 32 * 4;
  image->mask_row_length = (image->width + 7) / 8;
  image->mask_row_stride = (image->width + 31) / 32 * 4;
}

// Where the bitmap header and the palette are: right after the header block in the usual
// layout, already read with it; anywhere else, read from there into elsewhere.
const uint8_t *find_bitmap(const ByteSource &bytes, const uint8_t *start, size_t got,
                           uint8_t *elsewhere, size_t *bitmap_got) {
  uint32_t position = u32_at(start + 18);
  if (position == kIconHeaderSize) {
    *bitmap_got = got - kIconHeaderSize;
    return start + kIconHeaderSize;
  }
  *bitmap_got = read_source(bytes, position, elsewhere, kBitmapAndPalette);
  return elsewhere;
}

// True when the source holds every byte before end and end is not past limit.
bool holds(const ByteSource &bytes, uint64_t end, uint64_t limit) {
  if (end > limit) {
    return false;
  }
  uint8_t last = 0;
  return end == 0 || read_source(bytes, end - 1, &last, 1) == 1;
}

// A whole palette's entries: 2, 16 or 256.
int full_palette(int bits) {
  return 1 << bits;
}

// The palette's entries where a short one is written: biClrUsed, from 1 to one less than a
// whole palette; 0 otherwise.
int short_palette(const uint8_t *bitmap, int bits) {
  const uint32_t used = u32_at(bitmap + 32);
  return used >= 1 && used < static_cast<uint32_t>(full_palette(bits)) ? static_cast<int>(used) : 0;
}

// The layout of a W x H image of bits a pixel whose palette of entries ends the bitmap block
// at position.
IconImage laid_out(int32_t width, int32_t height, int bits, uint64_t position, int entries) {
  IconImage image;
  image.width = static_cast<int16_t>(width);
  image.height = static_cast<int16_t>(height);
  image.bits = bits;
  image.palette_size = entries;
  set_row_layout(position + kBitmapHeaderSize + size_t{4} * static_cast<size_t>(entries), &image);
  return image;
}

// The palette's entries that leave room for the rows before limit: a whole palette, or a short
// one where a whole one would not; 0 when neither fits.
int fitting_palette(const ByteSource &bytes, const uint8_t *bitmap, int bits, int32_t width,
                    int32_t height, uint64_t position, uint64_t limit) {
  for (int entries : {full_palette(bits), short_palette(bitmap, bits)}) {
    const IconImage image = laid_out(width, height, bits, position, entries);
    if (entries > 0 && holds(bytes, image.palette_end + row_area_size(image), limit)) {
      return entries;
    }
  }
  return 0;
}

// A 16-colour image's table has 16 entries, however few its header gives: the missing ones
// are black, and -t and -g's indices stay where they were.
void keep_sixteen_entries(IconImage *image) {
  if (image->bits == 4) {
    image->palette_size = kPaletteSize;
    image->palette.resize(kPaletteSize, Rgb{0, 0, 0});
  }
}

// Copies size bytes from offset of the row area; false when the file ends before them.
bool copy_rows(const IconStream &icon, size_t offset, size_t size, uint8_t *out) {
  if (offset + size > icon.rows_size) {
    return false;
  }
  std::memcpy(out, icon.rows.data() + offset, size);
  return true;
}

bool is_png(const uint8_t *bytes, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

// The heights an image may have, in the order tried, each 1 to 1024: the entry's where the
// bitmap header's equals it (not doubled), then half the header's, as Windows draws it.
int heights_to_try(int32_t entry_height, int32_t bitmap_height, int32_t heights[2]) {
  int count = 0;
  for (int32_t height : {bitmap_height == entry_height ? bitmap_height : 0, bitmap_height / 2}) {
    if (height >= 1 && height <= kMaxImageSide) {
      heights[count++] = height;
    }
  }
  return count;
}

// True when the bytes before limit hold the bitmap header and a palette of entries.
bool has_palette(const ByteSource &bytes, uint64_t position, int entries, uint64_t limit) {
  return entries > 0 &&
         holds(bytes, position + kBitmapHeaderSize + size_t{4} * static_cast<size_t>(entries),
               limit);
}

// The image laid out, and its palette read.
void lay_out(const ByteSource &bytes, const uint8_t *bitmap, size_t got, int bits, int32_t width,
             int32_t height, uint64_t position, int entries, IconImage *image) {
  *image = laid_out(width, height, bits, position, entries);
  set_palette(bytes, bitmap, got, image);
  keep_sixteen_entries(image);
}

// The size and palette of a bitmap of bits a pixel: the first height whose rows its bytes
// hold, or else the last tried, whose rows are then found short before its GIF is made.
bool size_image(const ByteSource &bytes, const uint8_t *bitmap, size_t got, int bits,
                uint64_t position, ImageEntry *entry, IconImage *image) {
  const int32_t width = s32_at(bitmap + 4);
  const int32_t bitmap_height = s32_at(bitmap + 8);
  entry->bitmap_width = width;
  entry->bitmap_height = bitmap_height / 2;
  int32_t heights[2];
  const int tries = heights_to_try(entry->height, bitmap_height, heights);
  if (width < 1 || tries == 0) {
    entry->fault = width > kMaxImageSide || bitmap_height / 2 > kMaxImageSide
                       ? ImageFault::kTooLarge
                       : ImageFault::kNoSize;
    return false;
  }
  if (width > kMaxImageSide) {
    entry->fault = ImageFault::kTooLarge;
    return false;
  }
  for (int i = 0; i < tries; ++i) {
    const int entries =
        fitting_palette(bytes, bitmap, bits, width, heights[i], position, entry->end);
    if (entries > 0) {
      lay_out(bytes, bitmap, got, bits, width, heights[i], position, entries, image);
      return true;
    }
  }
  const int entries = has_palette(bytes, position, full_palette(bits), entry->end)
                          ? full_palette(bits)
                          : short_palette(bitmap, bits);
  if (!has_palette(bytes, position, entries, entry->end)) {
    entry->fault = ImageFault::kPaletteCut;
    return false;
  }
  lay_out(bytes, bitmap, got, bits, width, heights[tries - 1], position, entries, image);
  return true;
}

// Sorts an entry's image into its kind and, for a 16-colour one (or with palette_images one of
// 2 or 256 colours), fills the image.
bool classify_image(const ByteSource &bytes, const uint8_t *bitmap, size_t got, uint64_t position,
                    bool palette_images, ImageEntry *entry, IconImage *image) {
  if (is_png(bitmap, got)) {
    entry->kind = ImageKind::kPng;
    return false;
  }
  if (got < kBitmapHeaderSize || u32_at(bitmap) != kBitmapHeaderSize) {
    entry->kind = ImageKind::kUnreadable;
    return false;
  }
  entry->kind = ImageKind::kOtherBitmap;
  entry->bits = u16_at(bitmap + 14);
  entry->convertible_depth = is_palette_depth(entry->bits, palette_images);
  if (u16_at(bitmap + 12) != 1 || !is_palette_depth(entry->bits, palette_images) ||
      u32_at(bitmap + 16) != 0) {
    return false;
  }
  if (!size_image(bytes, bitmap, got, entry->bits, position, entry, image)) {
    return false;
  }
  entry->kind = entry->bits == 4 ? ImageKind::kSixteenColours : ImageKind::kPaletteBitmap;
  return true;
}

void set_hot_spot(const IconStream &icon, const uint8_t *directory_entry, IconImage *image) {
  if (icon.cursor) {
    image->hot_x = u16_at(directory_entry + 4);
    image->hot_y = u16_at(directory_entry + 6);
  }
}

size_t read_memory(const void *holder, uint64_t position, uint8_t *buffer, size_t size) {
  const auto *bytes = static_cast<const MemoryBytes *>(holder);
  if (position >= bytes->size) {
    return 0;
  }
  const size_t available = bytes->size - static_cast<size_t>(position);
  const size_t got = size < available ? size : available;
  std::memcpy(buffer, bytes->data + position, got);
  return got;
}

}  // namespace

int entry_side(uint8_t byte) {
  return byte == 0 ? kMaxEntrySide : byte;
}

bool is_icon_start(const uint8_t bytes[kIconStartBytes], bool with_cursors) {
  const uint16_t type = u16_at(bytes + 2);
  return u16_at(bytes) == 0 && (type == 1 || (with_cursors && type == kCursorType));
}

ByteSource memory_source(const MemoryBytes *bytes) {
  return ByteSource{read_memory, bytes};
}

// The checks, in order: the header block, the bitmap header (all 40 bytes of it), the palette
// (all 16 entries). A short palette of biClrUsed entries is read as -a reads it: where the file
// holds it and the rows, but not 16 entries and the rows.
bool read_icon_header(IconStream *icon, IconImage *image, bool palette_images) {
  uint8_t start[kIconHeaderSize + kBitmapAndPalette];
  size_t got = read_source(icon->bytes, 0, start, sizeof start);
  if (got < kIconHeaderSize || !check_icon_header(start, palette_images)) {
    return false;
  }
  uint8_t elsewhere[kBitmapAndPalette];
  size_t bitmap_got = 0;
  const uint8_t *bitmap = find_bitmap(icon->bytes, start, got, elsewhere, &bitmap_got);
  IconImage found;
  if (bitmap_got < kBitmapHeaderSize ||
      !check_bitmap_header(start, bitmap, palette_images, &found)) {
    return false;
  }
  const int bits = u16_at(bitmap + 14);
  const uint64_t position = u32_at(start + 18);
  const int entries =
      fitting_palette(icon->bytes, bitmap, bits, found.width, found.height, position, kNoEnd);
  const int read_entries = entries == 0 ? full_palette(bits) : entries;
  if (bits == 4 ? bitmap_got < kBitmapAndPalette
                : !has_palette(icon->bytes, position, read_entries, kNoEnd)) {
    return false;
  }
  lay_out(icon->bytes, bitmap, bitmap_got, bits, found.width, found.height, position, read_entries,
          image);
  icon->cursor = u16_at(start + 2) == kCursorType;
  set_hot_spot(*icon, start + 6, image);
  icon->rows_read = false;
  return true;
}

bool read_icon_row(IconStream *icon, const IconImage &image, int row, bool with_mask,
                   uint8_t colour[kColourRowBytes], uint8_t mask[kMaskRowBytes]) {
  if (row < 0 || row >= image.height) {
    return false;
  }
  read_rows(icon, image);
  size_t rows_below = static_cast<size_t>(image.height - 1 - row);
  size_t colour_rows =
      static_cast<size_t>(image.colour_row_stride) * static_cast<size_t>(image.height);
  if (with_mask &&
      !copy_rows(*icon, colour_rows + static_cast<size_t>(image.mask_row_stride) * rows_below,
                 static_cast<size_t>(image.mask_row_length), mask)) {
    return false;
  }
  return copy_rows(*icon, static_cast<size_t>(image.colour_row_stride) * rows_below,
                   static_cast<size_t>(image.colour_row_length), colour);
}

size_t row_area_size(const IconImage &image) {
  const auto rows = static_cast<size_t>(image.height);
  return static_cast<size_t>(image.colour_row_stride) * rows +
         static_cast<size_t>(image.mask_row_stride) * (rows - 1) +
         static_cast<size_t>(image.mask_row_length);
}

bool read_image_count(IconStream *icon, int *count, bool with_cursors) {
  uint8_t header[6];
  if (read_source(icon->bytes, 0, header, sizeof header) != sizeof header ||
      !is_icon_start(header, with_cursors)) {
    return false;
  }
  *count = u16_at(header + 4);
  icon->cursor = u16_at(header + 2) == kCursorType;
  return true;
}

std::vector<uint64_t> image_positions(IconStream *icon, int count) {
  std::vector<uint64_t> positions;
  for (int i = 0; i < count; ++i) {
    uint8_t directory[16];
    const uint64_t at = 6 + uint64_t{16} * static_cast<uint64_t>(i);
    if (read_source(icon->bytes, at, directory, sizeof directory) != sizeof directory) {
      break;
    }
    positions.push_back(u32_at(directory + 12));
  }
  std::sort(positions.begin(), positions.end());
  return positions;
}

bool read_image(IconStream *icon, int index, const std::vector<uint64_t> &positions,
                IconImage *image, ImageEntry *entry, bool palette_images) {
  *entry = ImageEntry{};
  uint8_t directory[16];
  const uint64_t at = 6 + uint64_t{16} * static_cast<uint64_t>(index);
  if (index < 0 || read_source(icon->bytes, at, directory, sizeof directory) != sizeof directory) {
    return false;
  }
  entry->width = entry_side(directory[0]);
  entry->height = entry_side(directory[1]);
  const uint64_t position = u32_at(directory + 12);
  const auto next = std::upper_bound(positions.begin(), positions.end(), position);
  entry->end = next == positions.end() ? kNoEnd : *next;
  if (!read_image_at(icon, position, image, entry, palette_images)) {
    return false;
  }
  set_hot_spot(*icon, directory, image);
  return true;
}

bool read_image_at(IconStream *icon, uint64_t position, IconImage *image, ImageEntry *entry,
                   bool palette_images) {
  uint8_t bitmap[kBitmapAndPalette];
  size_t wanted = 0;
  if (position < entry->end) {
    wanted = entry->end - position < sizeof bitmap ? static_cast<size_t>(entry->end - position)
                                                   : sizeof bitmap;
  }
  const size_t got = read_source(icon->bytes, position, bitmap, wanted);
  icon->rows_read = false;
  entry->position = position;
  return classify_image(icon->bytes, bitmap, got, position, palette_images, entry, image);
}

size_t read_rows(IconStream *icon, const IconImage &image) {
  if (!icon->rows_read) {
    icon->rows.resize(row_area_size(image));
    icon->rows_size =
        read_source(icon->bytes, image.palette_end, icon->rows.data(), icon->rows.size());
    icon->rows_read = true;
  }
  return icon->rows_size;
}
