// -a: every 16-colour image of an icon file, each to a GIF of its own, and why a file is refused.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/run_gifs.h"
#include "tests/icon_fixture.h"
#include "tests/test_support.h"

namespace {

// A square or oblong image whose pixels and mask depend on its size and on n.
IconFixture image_of(int width, int height, int n = 0) {
  IconFixture icon = make_icon(width, height);
  icon.width = width;
  icon.height = height;
  icon.bitmap_width = width;
  icon.bitmap_height = 2 * height;
  for (size_t i = 0; i < icon.pixels.size(); ++i) {
    icon.pixels[i] = static_cast<uint8_t>((icon.pixels[i] + n) % 16);
    icon.mask.push_back(static_cast<uint8_t>((i + static_cast<size_t>(n)) % 3 == 0));
  }
  return icon;
}

std::vector<ImageFixture> images_of(const std::vector<IconFixture> &icons) {
  std::vector<ImageFixture> images;
  images.reserve(icons.size());
  for (const IconFixture &icon : icons) {
    images.push_back(ImageFixture{icon, 4});
  }
  return images;
}

TEST(AllImages, NamesEachImagesGif) {
  struct Case {
    const char *name;
    std::map<std::string, std::vector<IconFixture>> files;
    std::vector<std::string> arguments;
    std::vector<std::string> lines;  // icon => GIF, one each
  };
  const IconFixture i32 = image_of(32, 32);
  const IconFixture i16 = image_of(16, 16, 1);
  const Case cases[] = {
      {"one image keeps today's name", {{"app.ico", {i32}}}, {"app.ico"}, {"app.ico => app.GIF"}},
      {"two images: their sizes",
       {{"app.ico", {i32, i16}}},
       {"app.ico"},
       {"app.ico => app-32.GIF", "app.ico => app-16.GIF"}},
      {"a size again adds its place",
       {{"app.ico", {i32, i16, image_of(32, 32, 2)}}},
       {"app.ico"},
       {"app.ico => app-32.GIF", "app.ico => app-16.GIF", "app.ico => app-32-3.GIF"}},
      {"an oblong image",
       {{"tool.ico", {image_of(16, 32), i16}}},
       {"tool.ico"},
       {"tool.ico => tool-16x32.GIF", "tool.ico => tool-16.GIF"}},
      {"names another icon took get the whole base name",
       {{"longname1.ico", {i32, i16}}, {"longname2.ico", {i32, i16}}},
       {"longname1.ico", "longname2.ico"},
       {"longname1.ico => longname-32.GIF", "longname1.ico => longname-16.GIF",
        "longname2.ico => longname2-32.GIF", "longname2.ico => longname2-16.GIF"}},
      {"-w",
       {{"averylongname.ico", {i32, i16}}},
       {"-w", "averylongname.ico"},
       {"averylongname.ico => averylongname-32.GIF", "averylongname.ico => averylongname-16.GIF"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    for (const auto &[file, icons] : c.files) {
      write_file(dir.file(file), icon_file_bytes(images_of(icons)));
    }
    std::vector<std::string> args = {"korvane", "-a"};
    for (const std::string &argument : c.arguments) {
      args.push_back(argument[0] == '-' ? argument : dir.file(argument));
    }
    std::string expected;
    for (const std::string &line : c.lines) {
      const size_t arrow = line.find(" => ");
      expected +=
          dir.file(line.substr(0, arrow)) + " => " + dir.file(line.substr(arrow + 4)) + "\n";
    }
    EXPECT_EQ(run_arguments(args).out, expected);
  }
}

// Images of odd sizes, with their rows padded for their width, pixel for pixel as the suite's
// own model has them, under settings that use the mask, the colour replacement and -g.
TEST(AllImages, ConvertsImagesOfAnySizeExactly) {
  const std::vector<IconFixture> icons = {image_of(1, 1),      image_of(3, 3, 1),
                                          image_of(9, 9, 2),   image_of(48, 48, 3),
                                          image_of(91, 36, 4), image_of(256, 256, 5)};
  const std::vector<std::string> endings = {"-1", "-3", "-9", "-48", "-91x36", "-256"};
  Settings transparent = settings_of(2, 3, 5);
  transparent.transparent_gif = true;
  for (const Settings &settings : {settings_of(1), settings_of(3, 2, 5, 0), transparent}) {
    TempDir dir;
    write_file(dir.file("odd.ico"), icon_file_bytes(images_of(icons)));
    std::vector<std::string> args = {"korvane", "-a", "-m" + std::to_string(settings.magnification),
                                     "-b" + std::to_string(settings.background)};
    if (settings.convert_colour != -1) {
      args.push_back("-c" + std::to_string(settings.convert_colour));
    }
    if (settings.transparent_colour != -1) {
      args.push_back("-t" + std::to_string(settings.transparent_colour));
    }
    if (settings.transparent_gif) {
      args.push_back("-g");
    }
    args.push_back(dir.file("odd.ico"));
    run_arguments(args);
    for (size_t i = 0; i < icons.size(); ++i) {
      SCOPED_TRACE(endings[i]);
      DecodedGif gif = decode_gif(dir.file("odd" + endings[i] + ".GIF"));
      ASSERT_TRUE(gif.ok);
      EXPECT_EQ(gif.width, icons[i].image_width() * settings.magnification);
      EXPECT_EQ(gif.height, icons[i].image_height() * settings.magnification);
      EXPECT_EQ(gif.pixels, expected_pixels(icons[i], settings));
    }
  }
}

// An image split out of a file of several, as a one-image icon converted without -a, gives the
// same bytes as -a gives it from the file.
TEST(AllImages, AnImageSplitOutGivesTheSameBytes) {
  TempDir dir;
  const IconFixture i32 = image_of(32, 32);
  write_file(dir.file("both.ico"), icon_file_bytes(images_of({i32, image_of(16, 16, 1)})));
  write_file(dir.file("one.ico"), icon_bytes(i32));
  run_arguments({"korvane", "-a", "-t0", dir.file("both.ico")});
  run_arguments({"korvane", "-t0", dir.file("one.ico")});
  EXPECT_EQ(read_file(dir.file("both-32.GIF")), read_file(dir.file("one.GIF")));
  // And -a changes nothing for the one-image icon itself.
  const std::vector<uint8_t> without = read_file(dir.file("one.GIF"));
  run_arguments({"korvane", "-a", "-t0", dir.file("one.ico")});
  EXPECT_EQ(read_file(dir.file("one.GIF")), without);
}

TEST(AllImages, SaysWhyAFileIsRefused) {
  const std::string error = " => [ICO read error - perhaps not \"common\" ICO format?]";
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                              'I',  'H', 'D', 'R', 0,    0,    1,    0,    0, 0, 1, 0};
  std::vector<uint8_t> cut = icon_file_bytes(images_of({image_of(32, 32)}));
  cut.resize(cut.size() - 100);
  std::vector<uint8_t> many(6 + 16 * 65535, 0);
  put_u16(many, 2, 1);
  put_u16(many, 4, 65535);
  struct Case {
    const char *name;
    std::vector<uint8_t> bytes;
    std::string reason;
  };
  const Case cases[] = {
      {"256 colours", icon_file_bytes({{image_of(32, 32), 8}, {image_of(16, 16), 8}}),
       "2 images: 32x32 256 colours, 16x16 256 colours"},
      {"2 colours", icon_file_bytes({{image_of(32, 32), 1}}), "1 image: 32x32 2 colours"},
      {"a PNG file", png, "a PNG image, 256x256"},
      {"no icon", {'h', 'e', 'l', 'l', 'o'}, "not a Windows icon file"},
      {"no images", {0, 0, 1, 0, 0, 0}, "no images"},
      {"rows cut", cut, "the 32x32 image's rows end early: 540 of 640 bytes"},
      {"65,535 entries that point nowhere", many,
       "65535 images: 256x256 not readable, 256x256 not readable, 256x256 not readable, "
       "256x256 not readable, 256x256 not readable, 256x256 not readable, 256x256 not "
       "readable, 256x256 not readable, and 65527 more"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("x.ico"), c.bytes);
    EXPECT_EQ(run_arguments({"korvane", "-a", "-t0", dir.file("x.ico")}).out,
              dir.file("x.ico") + error + " (" + c.reason + ")\n");
    EXPECT_EQ(run_arguments({"korvane", "-t0", dir.file("x.ico")}).out,
              dir.file("x.ico") + error + "\n")
        << "without -a, today's line";
  }
}

}  // namespace
