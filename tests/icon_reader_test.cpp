/*
 * Tests reading the header and the rows of a 16-colour icon of one image, on files built in
 * memory. Each test makes a fixture, turns it into bytes, may cut or alter them, and passes them
 * to OpenedIcon, which reads the header at once. Row reads then work from the image that the
 * header read filled in, so tests check header_ok before they rely on rows. Rows are asked for by
 * number from the top, while the file stores them bottom row first; cutting bytes off the end
 * therefore hits row 0 first.
 */
#include <functional>

#include <gtest/gtest.h>

#include "icon/icon_reader.h"
#include "tests/icon_fixture.h"
#include "tests/test_support.h"

namespace {

// The bytes as an icon, with its header read.
struct OpenedIcon {
  // Must stay ahead of memory: members are initialised in the order of their declaration, and
  // memory takes its address and size from this vector after the bytes have moved in.
  std::vector<uint8_t> data;
  MemoryBytes memory;
  IconStream stream;
  // Points to this object's own stream, in the form that read_icon_row takes.
  IconStream *icon = &stream;
  IconImage image;
  bool header_ok = false;

  // Takes the bytes by value, so a test that passes its vector by name can go on cutting it
  // without changing the icon already opened.
  explicit OpenedIcon(std::vector<uint8_t> bytes)
      : data(std::move(bytes)), memory{data.data(), data.size()} {
    stream.bytes = memory_source(&memory);
    header_ok = read_icon_header(&stream, &image);
  }
  // A copy's memory and icon would still point into the first object's data and stream, and would
  // dangle once that object is gone.
  OpenedIcon(const OpenedIcon &) = delete;
  OpenedIcon &operator=(const OpenedIcon &) = delete;
};

// The values expected after the header is read. Row lengths are in bytes: 24 columns give 24 / 2 =
// 12 colour bytes and 24 / 8 = 3 mask bytes, and the mask stride rounds 3 up to 4.
struct LayoutCase {
  const char *name;
  IconFixture icon;
  int width, height, colour_row, mask_row, mask_stride;
};

// Works on its own copy of the icon and returns it, so that a case with altered fields fits in one
// table entry.
IconFixture changed(IconFixture icon, const std::function<void(IconFixture &)> &change) {
  change(icon);
  return icon;
}

TEST(ReadIconHeader, AcceptsTheCommonKinds) {
  // The smaller of the entry's and the bitmap's size counts, and the bitmap height is not halved
  // for this: 32 beside an entry height of 32 still means 32 rows, not 16.
  const LayoutCase cases[] = {
      {"32x32", make_icon(32), 32, 32, 16, 4, 4},
      {"16x16", make_icon(16), 16, 16, 8, 2, 4},
      {"64x64", make_icon(64), 64, 64, 32, 8, 8},
      {"16x32", make_icon(16, 32), 16, 32, 8, 2, 4},
      {"colour count 8", changed(make_icon(32), [](IconFixture &i) { i.colour_count = 8; }), 32, 32,
       16, 4, 4},
      {"colour count 2", changed(make_icon(16), [](IconFixture &i) { i.colour_count = 2; }), 16, 16,
       8, 2, 4},
      {"bitmap height equal to the icon's",
       changed(make_icon(32), [](IconFixture &i) { i.bitmap_height = 32; }), 32, 32, 16, 4, 4},
      {"bitmap larger than the entry",
       changed(make_icon(32),
               [](IconFixture &i) {
                 // Both bitmap fields exceed the entry's 32, so the image keeps the entry's size.
                 i.bitmap_width = 40;
                 i.bitmap_height = 200;
               }),
       32, 32, 16, 4, 4},
      {"bitmap height 20 lowers the height",
       changed(make_icon(32, 20),
               [](IconFixture &i) {
                 // The icon is made with 20 rows of pixels and only then gets an entry height of
                 // 32, so the pixel array still fits the min(32, 20) = 20 rows that are written.
                 i.height = 32;
                 i.bitmap_height = 20;
               }),
       32, 20, 16, 4, 4},
      {"bitmap width 24 lowers the width",
       changed(make_icon(24, 32),
               [](IconFixture &i) {
                 i.width = 32;
                 i.bitmap_width = 24;
               }),
       24, 32, 12, 3, 4},
  };
  for (const LayoutCase &c : cases) {
    SCOPED_TRACE(c.name);
    OpenedIcon opened(icon_bytes(c.icon));
    ASSERT_TRUE(opened.header_ok);
    const IconImage &image = opened.image;
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.colour_row_length, c.colour_row);
    EXPECT_EQ(image.mask_row_length, c.mask_row);
    EXPECT_EQ(image.mask_row_stride, c.mask_stride);
    // The palette ends where the colour rows begin: 22 bytes of directory, 40 of bitmap header and
    // 64 of palette make 126.
    EXPECT_EQ(image.palette_end, static_cast<off_t>(icon_field::kRows));
    for (int i = 0; i < kPaletteSize; ++i) {
      EXPECT_EQ(image.palette[i].red, c.icon.palette[static_cast<size_t>(i)].red);
      EXPECT_EQ(image.palette[i].green, c.icon.palette[static_cast<size_t>(i)].green);
      EXPECT_EQ(image.palette[i].blue, c.icon.palette[static_cast<size_t>(i)].blue);
    }
  }
}

TEST(ReadIconRow, DeliversRowsTopFirstWithTheirMask) {
  IconFixture fixture = make_icon(64);
  for (size_t i = 0; i < fixture.pixels.size(); ++i) {
    // Gives runs of three equal bits, 0 0 0 1 1 1. As 64 is no multiple of 6, each row starts at
    // another point of the run than the row before, so a mask taken from a neighbouring row does
    // not match.
    fixture.mask.push_back(static_cast<uint8_t>((i * 7 / 3) % 2));
  }
  OpenedIcon opened(icon_bytes(fixture));
  ASSERT_TRUE(opened.header_ok);
  for (int row = 0; row < 64; ++row) {
    uint8_t colour[kColourRowBytes];
    uint8_t mask[kMaskRowBytes];
    ASSERT_TRUE(read_icon_row(opened.icon, opened.image, row, true, colour, mask));
    for (int x = 0; x < 64; ++x) {
      size_t at = static_cast<size_t>(row) * 64 + x;
      // Two pixels share a byte, the left one in the high half: x = 4 is colour[2] >> 4 and x = 5
      // is colour[2] & 15.
      int pixel = x % 2 == 0 ? colour[x / 2] >> 4 : colour[x / 2] & 15;
      EXPECT_EQ(pixel, fixture.pixels[at]) << row << "," << x;
      // The leftmost pixel is the highest bit of a mask byte: x = 10 is bit 5 of mask[1].
      EXPECT_EQ((mask[x / 8] >> (7 - x % 8)) & 1, fixture.mask[at]) << row << "," << x;
    }
  }
  uint8_t colour[kColourRowBytes];
  uint8_t mask[kMaskRowBytes];
  for (int row : {-1, 64, 65}) {
    EXPECT_FALSE(read_icon_row(opened.icon, opened.image, row, true, colour, mask)) << row;
  }
}

// A mask set in one row only, the first or the last, with the file ending right after the last
// mask row's own bytes: each row gets its own mask bits, and none of the others.
TEST(ReadIconRow, FindsTheMaskOfTheFirstAndTheLastRow) {
  for (int width : {16, 32, 64}) {
    // The icons are square, so width - 1 is also the number of the last row.
    for (int marked : {0, width - 1}) {
      SCOPED_TRACE(std::to_string(width) + " wide, row " + std::to_string(marked));
      IconFixture fixture = make_icon(width);
      const auto at = [width](int row, int x) {
        return static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x);
      };
      fixture.mask.assign(fixture.pixels.size(), 0);
      for (int x = 0; x < width; ++x) {
        fixture.mask[at(marked, x)] = static_cast<uint8_t>(x % 3 != 1);
      }
      std::vector<uint8_t> bytes = icon_bytes(fixture);
      // The top row's mask is the file's last row; its padding to 4 bytes need not be there.
      const size_t padding = static_cast<size_t>((width / 8 + 3) / 4 * 4 - width / 8);
      // Cuts 2 bytes at width 16, where 2 mask bytes are padded to 4, and none at 32 or 64, whose
      // mask rows already fill whole groups of 4.
      bytes.resize(bytes.size() - padding);
      OpenedIcon opened(bytes);
      ASSERT_TRUE(opened.header_ok);
      for (int row = 0; row < width; ++row) {
        uint8_t colour[kColourRowBytes];
        uint8_t mask[kMaskRowBytes];
        ASSERT_TRUE(read_icon_row(opened.icon, opened.image, row, true, colour, mask)) << row;
        for (int x = 0; x < width; ++x) {
          EXPECT_EQ((mask[x / 8] >> (7 - x % 8)) & 1, fixture.mask[at(row, x)]) << row << "," << x;
        }
      }
    }
  }
}

struct SpoiltCase {
  const char *name;
  size_t offset;
  int size;  // 1, 2 or 4 bytes
  uint32_t value;
};

TEST(ReadIconHeader, RefusesEveryFieldOutOfRule) {
  // Each case changes one field of a 32x32 icon that is accepted as it stands, so the refusal
  // comes from that field. The position at the end is the file's full length, with 32 * 16 = 512
  // colour bytes and 32 * 4 = 128 mask bytes. Adding the 40 header bytes to 0xFFFFFFF0 in 32 bits
  // would wrap to 24, a place inside the file. 0xFFFFFFE0 and 0xFFFFFFC0 are -32 and -64 as signed
  // numbers.
  const SpoiltCase cases[] = {
      {"reserved", icon_field::kReserved, 2, 1},
      {"resource type cursor", icon_field::kType, 2, 2},
      {"two images", icon_field::kCount, 2, 2},
      {"no image", icon_field::kCount, 2, 0},
      {"width 24", icon_field::kWidth, 1, 24},
      {"width 0 (256)", icon_field::kWidth, 1, 0},
      {"height 48", icon_field::kHeight, 1, 48},
      {"colour count 4", icon_field::kColours, 1, 4},
      {"colour count 0 (256)", icon_field::kColours, 1, 0},
      {"image position past the end", icon_field::kImagePosition, 4, 100000},
      {"image position at the end", icon_field::kImagePosition, 4, 22 + 40 + 64 + 512 + 128},
      {"image position near 4 GiB", icon_field::kImagePosition, 4, 0xFFFFFFF0u},
      {"header size 12", icon_field::kHeaderSize, 4, 12},
      {"header size 124", icon_field::kHeaderSize, 4, 124},
      {"compressed", icon_field::kCompression, 4, 2},
      {"two planes", icon_field::kPlanes, 2, 2},
      {"8 bits per pixel", icon_field::kBitsPerPixel, 2, 8},
      {"1 bit per pixel", icon_field::kBitsPerPixel, 2, 1},
      {"x resolution", icon_field::kXResolution, 4, 2835},
      {"y resolution", icon_field::kYResolution, 4, 1},
      {"bitmap width 0", icon_field::kBitmapWidth, 4, 0},
      {"bitmap width negative", icon_field::kBitmapWidth, 4, 0xFFFFFFE0u},
      {"bitmap width 12, not whole mask bytes", icon_field::kBitmapWidth, 4, 12},
      {"bitmap width 2^31", icon_field::kBitmapWidth, 4, 0x80000000u},
      {"bitmap height 0", icon_field::kBitmapHeight, 4, 0},
      {"bitmap height negative (top-down)", icon_field::kBitmapHeight, 4, 0xFFFFFFC0u},
  };
  for (const SpoiltCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = icon_bytes(make_icon(32));
    if (c.size == 1) {
      // Width and height are neighbouring bytes, so a wider write here would spoil the next field
      // too.
      bytes[c.offset] = static_cast<uint8_t>(c.value);
    } else if (c.size == 2) {
      put_u16(bytes, c.offset, static_cast<uint16_t>(c.value));
    } else {
      put_u32(bytes, c.offset, c.value);
    }
    OpenedIcon opened(bytes);
    EXPECT_FALSE(opened.header_ok);
  }
}

TEST(ReadIconHeader, RefusesAFileCutBeforeThePaletteEnds) {
  std::vector<uint8_t> bytes = icon_bytes(make_icon(16));
  // Tries every length from 0 to 125, so the cut falls once at each byte of the directory, the
  // bitmap header and the palette.
  for (size_t length = 0; length < icon_field::kRows; ++length) {
    SCOPED_TRACE(length);
    OpenedIcon opened(
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
    EXPECT_FALSE(opened.header_ok);
  }
  // Exactly 126 bytes, with no row at all: the header read succeeds without them, and missing rows
  // show up only when a row is read.
  OpenedIcon whole_palette(std::vector<uint8_t>(bytes.begin(), bytes.begin() + icon_field::kRows));
  EXPECT_TRUE(whole_palette.header_ok);
}

TEST(ReadIconHeader, FindsTheBitmapWhereverTheImagePositionSays) {
  const IconFixture fixture = make_icon(32);
  std::vector<uint8_t> usual = icon_bytes(fixture);
  // 70,000: a position whose third byte is set.
  for (uint32_t gap : {1u, 8u, 300u, 70000u}) {
    SCOPED_TRACE(gap);
    std::vector<uint8_t> bytes(usual.begin(), usual.begin() + icon_field::kBitmap);
    // The filler sits where the bitmap usually starts, so a reader that ignored the position field
    // would find 0xEE bytes instead of a header.
    bytes.insert(bytes.end(), gap, 0xEE);
    bytes.insert(bytes.end(), usual.begin() + icon_field::kBitmap, usual.end());
    put_u32(bytes, icon_field::kImagePosition, icon_field::kBitmap + gap);
    OpenedIcon opened(bytes);
    ASSERT_TRUE(opened.header_ok);
    EXPECT_EQ(opened.image.palette[5].red, fixture.palette[5].red);
    uint8_t colour[kColourRowBytes];
    uint8_t mask[kMaskRowBytes];
    // Row 0 is the last colour row in the file, so this also shows that row offsets move along
    // with the bitmap.
    ASSERT_TRUE(read_icon_row(opened.icon, opened.image, 0, true, colour, mask));
    EXPECT_EQ(colour[0] >> 4, fixture.pixels[0]);
  }
}

TEST(ReadIconRow, NeedsOnlyTheMaskBytesOfARowNotItsPadding) {
  // 16 pixels wide: each mask row is 2 bytes of bits padded to 4. The top row is stored last.
  std::vector<uint8_t> bytes = icon_bytes(make_icon(16));
  bytes.resize(bytes.size() - 2);
  OpenedIcon opened(bytes);
  ASSERT_TRUE(opened.header_ok);
  uint8_t colour[kColourRowBytes];
  uint8_t mask[kMaskRowBytes];
  EXPECT_TRUE(read_icon_row(opened.icon, opened.image, 0, true, colour, mask));
  // Now the top row has one of its 2 mask bytes. Row 1 is stored 4 bytes earlier and is still
  // whole, so only row 0 fails.
  bytes.resize(bytes.size() - 1);
  OpenedIcon shorter(bytes);
  EXPECT_FALSE(read_icon_row(shorter.icon, shorter.image, 0, true, colour, mask));
  EXPECT_TRUE(read_icon_row(shorter.icon, shorter.image, 1, true, colour, mask));
}

TEST(ReadIconRow, RefusesAShortRowAndReadsNoMaskUnlessAsked) {
  IconFixture fixture = make_icon(32);
  fixture.with_mask_rows = false;
  OpenedIcon opened(icon_bytes(fixture));
  ASSERT_TRUE(opened.header_ok);
  uint8_t colour[kColourRowBytes];
  uint8_t mask[kMaskRowBytes];
  for (int row = 0; row < 32; ++row) {
    EXPECT_TRUE(read_icon_row(opened.icon, opened.image, row, false, colour, mask));
  }
  // The first mask row asked for is the top row's, the last one in the file.
  EXPECT_FALSE(read_icon_row(opened.icon, opened.image, 0, true, colour, mask));

  std::vector<uint8_t> bytes = icon_bytes(make_icon(32));
  bytes.resize(icon_field::kRows + size_t{16} * 31 + 15);  // the top colour row lacks a byte
  OpenedIcon short_rows(bytes);
  ASSERT_TRUE(short_rows.header_ok);
  // Row 31 is stored first and is complete. Row 0 would need the file to reach 126 + 16 * 32 = 638
  // bytes, and it has 637.
  EXPECT_TRUE(read_icon_row(short_rows.icon, short_rows.image, 31, false, colour, mask));
  EXPECT_FALSE(read_icon_row(short_rows.icon, short_rows.image, 0, false, colour, mask));
}

}  // namespace
