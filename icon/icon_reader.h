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

constexpr int kPaletteSize = 16;      // a 16-colour image's table, whatever its header says
constexpr int kMaxPaletteSize = 256;  // an 8-bit image's
// The widest and highest image converted: 1024 pixels, as its bitmap header gives it. A
// directory entry's byte says at most 256 (a byte of 0).
constexpr int kMaxImageSide = 1024;
constexpr int kMaxEntrySide = 256;
// One row of the widest image: up to 8 bits of colour or 1 bit of mask each.
constexpr size_t kColourRowBytes = kMaxImageSide;
constexpr size_t kMaskRowBytes = kMaxImageSide / 8;

struct IconImage {
  int16_t width = 0;   // effective width W in pixels: 1 to 256 (of an icon's one image: a
                       // multiple of 8, at most 64)
  int16_t height = 0;  // effective height H in pixels: 1 to 256
  int bits = 4;        // bits per pixel: 4, or with -p 1 or 8
  int palette_size = kPaletteSize;  // the palette's entries: 16 for 4 bits, 1 to 2^bits else
  std::vector<Rgb> palette;         // palette_size entries
  int colour_row_length = 0;        // the bytes of a row's pixels: W x bits / 8, rounded up
  int colour_row_stride = 0;  // that, rounded up to a multiple of 4: where the next row starts
  int mask_row_length = 0;    // W/8, rounded up
  int mask_row_stride = 0;    // W/8 rounded up to a multiple of 4
  uint64_t palette_end = 0;   // where the colour rows begin
  int hot_x = -1;             // a cursor's hot spot, from its directory entry; -1 for an icon's
  int hot_y = -1;
};

// The end of the image's own bytes: no end but the file's.
constexpr uint64_t kNoEnd = UINT64_MAX;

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
  bool cursor = false;   // a cursor file's, whose entries hold hot spots
  size_t rows_size = 0;  // how much of the row area the file holds
  std::vector<uint8_t> rows;
};

// The bytes of an image's rows, from the first colour row to the end of the top row's mask.
size_t row_area_size(const IconImage &image);

// What one entry of an icon's directory holds, for every 16-colour image of a file (-a) and
// for saying why a file holds none.
enum class ImageKind {
  kSixteenColours,  // a 40-byte bitmap header, 1 plane, 4 bits, uncompressed, 1 to 1024 a side
  kPaletteBitmap,   // the same of 1 or 8 bits, read as such only with -p
  kOtherBitmap,     // a bitmap of another depth (bits), or one not of the common kind
  kPng,             // a PNG image
  kUnreadable,      // nothing readable where the entry says the image is
};

// The side a directory entry's byte gives: 1 to 255 as it is, 0 for 256.
int entry_side(uint8_t byte);

// Why a 16-colour bitmap of the common kind is not converted, found where its read failed.
enum class ImageFault {
  kNone,
  kPaletteCut,  // its bytes end within its palette
  kTooLarge,    // its bitmap is over kMaxImageSide a side
  kNoSize,      // its bitmap has no rows: a width or height below 1
};

struct ImageEntry {
  int width = 0;  // as the directory says: a byte of 0 is 256
  int height = 0;
  ImageKind kind = ImageKind::kUnreadable;
  int bits = 0;  // a bitmap's bits per pixel
  ImageFault fault = ImageFault::kNone;
  bool convertible_depth = false;  // of a depth the run converts: 4, or with -p also 1 and 8
  int bitmap_width = 0;            // the bitmap header's width and half its height
  int bitmap_height = 0;
  uint64_t end = kNoEnd;  // where the image's own bytes end: the next image's position
  uint64_t position = 0;  // where its bitmap header is
};

// The number of images in an icon file's directory; false when the file does not begin as an
// icon file does.
bool read_image_count(IconStream *icon, int *count, bool with_cursors = false);

// The positions of the images of an icon file's directory of count entries, sorted: as many as
// the file holds entries for.
std::vector<uint64_t> image_positions(IconStream *icon, int count);

// Reads directory entry index and what it points at: true for a 16-colour image, with *image
// filled as read_icon_header fills it for an icon's one image; *entry says what it is, either
// way, and where its bytes end (the nearest later position of positions). Its rows are never
// looked for past that end. The size is the bitmap header's, as Windows draws it: biWidth, and
// half of biHeight, which counts the mask rows too; but where biHeight equals the entry's
// height and the image's bytes hold that many rows, the entry's height (some writers do not
// double it). A palette of biClrUsed entries (1 to 15) is read as it is, the rest of the 16
// black, where the bytes hold it and the rows after it but not 16 entries and the rows.
// With palette_images (-p), a bitmap of 1 or 8 bits is read the same way, true too, its
// palette of 2^bits entries or biClrUsed's by the same rule.
bool read_image(IconStream *icon, int index, const std::vector<uint64_t> &positions,
                IconImage *image, ImageEntry *entry, bool palette_images = false);

// Reads the image at position as read_image does, the entry's width and height given, its own
// bytes ending at entry->end.
bool read_image_at(IconStream *icon, uint64_t position, IconImage *image, ImageEntry *entry,
                   bool palette_images = false);

// Reads the image's rows as the first read_icon_row does, and returns how many of their
// row_area_size bytes the source holds: all of them, or the image is refused before its GIF is
// made.
size_t read_rows(IconStream *icon, const IconImage &image);

// The first bytes of every icon file: reserved 0 and resource type 1, little-endian words; a
// cursor file's have type 2, and with_cursors takes them too.
constexpr size_t kIconStartBytes = 4;
bool is_icon_start(const uint8_t bytes[kIconStartBytes], bool with_cursors = false);

// Reads and checks the header, the directory entry, the bitmap header and the palette. With
// palette_images (-p), a cursor file is read as an icon file, and an image of 1 or 8 bits is
// taken too, whatever the entry's colour count says.
bool read_icon_header(IconStream *icon, IconImage *image, bool palette_images = false);

// Reads row j, counted from the top, into colour (W x bits / 8 bytes) and, with with_mask, into
// mask (W/8 bytes).
bool read_icon_row(IconStream *icon, const IconImage &image, int row, bool with_mask,
                   uint8_t colour[kColourRowBytes], uint8_t mask[kMaskRowBytes]);

#endif
