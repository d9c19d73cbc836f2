// The picture of a converted image: an icon file of that one image, which reads back as the
// very image it was made from, whatever its depth and size, and whatever file it came from.
#include <gtest/gtest.h>

#include "convert/image_picture.h"
#include "tests/icon_fixture.h"

namespace {

struct ReadImage {
  bool ok = false;
  IconImage image;
  std::vector<uint8_t> rows;
};

// The first image of the file's bytes, read as the converter reads it, with its rows.
ReadImage read_first(const std::vector<uint8_t> &bytes) {
  MemoryBytes memory{bytes.data(), bytes.size()};
  IconStream icon;
  icon.bytes = memory_source(&memory);
  ReadImage read;
  int count = 0;
  ImageEntry entry;
  read.ok = read_image_count(&icon, &count, true) && count >= 1 &&
            read_image(&icon, 0, image_positions(&icon, count), &read.image, &entry, true) &&
            read_rows(&icon, read.image) == row_area_size(read.image);
  read.rows = icon.rows;
  return read;
}

TEST(ImagePicture, ReadsBackAsTheImageItWasMadeFrom) {
  const struct Case {
    const char *name;
    std::vector<uint8_t> file;
    size_t palette_kept = 0;  // an image read with a short palette: the rest is black
  } cases[] = {
      {"16 colours, 16x16", icon_bytes(make_icon(16))},
      {"16 colours, 32x16", icon_file_bytes({{make_icon(32, 16), 4}})},
      {"2 colours, 48x16", icon_file_bytes({{make_palette_icon(48, 16, 1), 1}})},
      {"256 colours, 300x2, wider than an entry's byte",
       icon_file_bytes({{make_palette_icon(300, 2, 8), 8}})},
      {"a palette of 100 of 256", icon_file_bytes({{make_palette_icon(24, 8, 8), 8}}), 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ReadImage original = read_first(c.file);
    ASSERT_TRUE(original.ok);
    if (c.palette_kept > 0) {
      original.image.palette.resize(c.palette_kept);
      original.image.palette_size = static_cast<int>(c.palette_kept);
    }
    const std::vector<uint8_t> picture = one_image_icon(original.image, original.rows);
    const ReadImage again = read_first(picture);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.image.width, original.image.width);
    EXPECT_EQ(again.image.height, original.image.height);
    EXPECT_EQ(again.image.bits, original.image.bits);
    ASSERT_EQ(again.image.palette.size(), size_t{1} << original.image.bits);
    for (size_t i = 0; i < again.image.palette.size(); ++i) {
      const Rgb expected =
          i < original.image.palette.size() ? original.image.palette[i] : Rgb{0, 0, 0};
      EXPECT_EQ(again.image.palette[i].red, expected.red) << i;
      EXPECT_EQ(again.image.palette[i].green, expected.green) << i;
      EXPECT_EQ(again.image.palette[i].blue, expected.blue) << i;
    }
    EXPECT_EQ(again.rows, original.rows);
    // A one-image icon file: its entry says where its one image is and how long it is, and the
    // bitmap's height counts the mask's rows too, as every reader of icons takes it.
    auto u32 = [&picture](size_t at) {
      return static_cast<size_t>(picture[at] | picture[at + 1] << 8 | picture[at + 2] << 16);
    };
    EXPECT_EQ(picture[4], 1);
    EXPECT_EQ(picture.size(), 22u + u32(14));
    EXPECT_EQ(u32(18), 22u);
    EXPECT_EQ(u32(22 + 8), 2u * static_cast<size_t>(original.image.height));
  }
}

}  // namespace
