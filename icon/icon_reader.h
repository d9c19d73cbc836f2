// The validated description of one icon of the common kind, and the reader that fills it.
#ifndef KORVANE_ICON_ICON_READER_H
#define KORVANE_ICON_ICON_READER_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

constexpr int kPaletteSize = 16;
// The widest and highest image of an icon: 256 pixels (a directory byte of 0).
constexpr int kMaxImageSide = 256;
// One row of the widest image: 4 bits of colour or 1 bit of mask each.
constexpr size_t kColourRowBytes = kMaxImageSide / 2;
constexpr size_t kMaskRowBytes = kMaxImageSide / 8;

struct IconImage {
  int16_t width = 0;   // effective width W in pixels: 1 to 256 (of an icon's one image: a
                       // multiple of 8, at most 64)
  int16_t height = 0;  // effective height H in pixels: 1 to 256
  Rgb palette[kPaletteSize] = {};
  int colour_row_length = 0;  // the bytes of a row's pixels: W/2, rounded up
  int colour_row_stride = 0;  // W/2 rounded up to a multiple of 4: where the next row starts
  int mask_row_length = 0;    // W/8, rounded up
  int mask_row_stride = 0;    // W/8 rounded up to a multiple of 4
  uint64_t palette_end = 0;   // where the colour rows begin
};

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
  std::vector<uint8_t> rows;
};

// The bytes of an image's rows, from the first colour row to the end of the top row's mask.
size_t row_area_size(const IconImage &image);

// What one entry of an icon's directory holds, for every 16-colour image of a file (-a) and
// for saying why a file holds none.
enum class ImageKind {
  kSixteenColours,  // a 40-byte bitmap header, 1 plane, 4 bits, uncompressed, 1 to 256 a side
  kOtherBitmap,     // a bitmap of another depth (bits), or one not of the common kind
  kPng,             // a PNG image
  kUnreadable,      // nothing readable where the entry says the image is
};

// The side a directory entry's byte gives: 1 to 255 as it is, 0 for 256.
int entry_side(uint8_t byte);

struct ImageEntry {
  int width = 0;  // as the directory says: a byte of 0 is 256
  int height = 0;
  ImageKind kind = ImageKind::kUnreadable;
  int bits = 0;  // a bitmap's bits per pixel
};

// The number of images in an icon file's directory; false when the file does not begin as an
// icon file does.
bool read_image_count(IconStream *icon, int *count);

// Reads directory entry index and what it points at: true for a 16-colour image, with *image
// filled as read_icon_header fills it for an icon's one image; *entry says what it is, either
// way. W and H are the smaller of the entry's and the bitmap header's, with no other check.
bool read_image(IconStream *icon, int index, IconImage *image, ImageEntry *entry);

// Reads the image at position as read_image does, the size being entry's width and height.
bool read_image_at(IconStream *icon, uint64_t position, IconImage *image, ImageEntry *entry);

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
