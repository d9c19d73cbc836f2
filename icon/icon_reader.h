// The validated description of one icon of the common kind, and the reader that fills it.
#ifndef KORVANE_ICON_ICON_READER_H
#define KORVANE_ICON_ICON_READER_H

#include <cstddef>
#include <cstdint>

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

constexpr int kPaletteSize = 16;
// One row of the widest icon, 64 pixels: 4 bits of colour or 1 bit of mask each.
constexpr size_t kColourRowBytes = 32;
constexpr size_t kMaskRowBytes = 8;

struct IconImage {
  int16_t width = 0;   // effective width W in pixels: a multiple of 8, at most 64
  int16_t height = 0;  // effective height H in pixels: 1 to 64
  Rgb palette[kPaletteSize] = {};
  int colour_row_length = 0;  // W/2 bytes
  int mask_row_length = 0;    // W/8 bytes
  int mask_row_stride = 0;    // W/8 rounded up to a multiple of 4
  uint64_t palette_end = 0;   // where the colour rows begin
};

// The colour rows and mask rows of the largest image: 64 rows of 32 bytes and of 8.
constexpr size_t kRowAreaBytes = 64 * kColourRowBytes + 64 * kMaskRowBytes;

// Where an icon's bytes come from: a read at a position over whatever holds them, an open
// file (convert/icon_file.h) or bytes in memory. read returns how many bytes there were: fewer only
// at the end or on an error.
struct ByteSource {
  size_t (*read)(const void *holder, uint64_t position, uint8_t *buffer, size_t size) = nullptr;
  const void *holder = nullptr;
};

// An icon's bytes in memory, as the source of an IconStream; bytes must outlive the stream.
struct MemoryBytes {
  const uint8_t *data = nullptr;
  size_t size = 0;
};
ByteSource memory_source(const MemoryBytes *bytes);

// An icon being read from its bytes. The rows are read in one piece when the first of them is
// asked for, so a file that ends early is still refused at the row that is missing.
struct IconStream {
  ByteSource bytes;
  bool rows_read = false;
  size_t rows_size = 0;  // how much of the row area the file holds
  uint8_t rows[kRowAreaBytes];
};

// The first bytes of every icon file: reserved 0 and resource type 1, little-endian words.
constexpr size_t kIconStartBytes = 4;
bool is_icon_start(const uint8_t bytes[kIconStartBytes]);

// Reads and checks the header, the directory entry, the bitmap header and the palette.
bool read_icon_header(IconStream *icon, IconImage *image);

// Reads row j, counted from the top, into colour (W/2 bytes) and, with with_mask, into mask
// (W/8 bytes).
bool read_icon_row(IconStream *icon, const IconImage &image, int row, bool with_mask,
                   uint8_t colour[kColourRowBytes], uint8_t mask[kMaskRowBytes]);

#endif
