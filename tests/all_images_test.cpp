// -a: every 16-colour image of an icon file, each to a GIF of its own, and why a file is refused.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/convert_icon.h"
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
      {"where one GIF of a file takes the whole base name, all of them do",
       {{"mmsys_101.ico", {i32, i16}}, {"mmsys_102.ico", {i32, i16, image_of(32, 32, 2)}}},
       {"mmsys_101.ico", "mmsys_102.ico"},
       {"mmsys_101.ico => mmsys_10-32.GIF", "mmsys_101.ico => mmsys_10-16.GIF",
        "mmsys_102.ico => mmsys_102-32.GIF", "mmsys_102.ico => mmsys_102-16.GIF",
        "mmsys_102.ico => mmsys_102-32-3.GIF"}},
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

// A file of these images with its directory and bitmap headers changed after it was laid out.
struct Patch {
  size_t offset;
  std::vector<uint8_t> bytes;
};
std::vector<uint8_t> patched(const std::vector<IconFixture> &icons,
                             const std::vector<Patch> &patches) {
  std::vector<uint8_t> bytes = icon_file_bytes(images_of(icons));
  for (const Patch &patch : patches) {
    std::copy(patch.bytes.begin(), patch.bytes.end(),
              bytes.begin() + static_cast<long>(patch.offset));
  }
  return bytes;
}

// The image at position 6 + 16 * count: its bitmap header's fields.
constexpr size_t kFirstBitmap = 6 + 16 * 2;
std::vector<uint8_t> le32(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// Where a directory entry and its bitmap header disagree, the image is read at the size Windows
// draws (the header's, its height halved), from its own bytes only; an image larger than 256
// is read whole, and a short palette of biClrUsed entries is read as it stands.
TEST(AllImages, ReadsEachImageAtTheHeadersSizeFromItsOwnBytes) {
  const IconFixture i32 = image_of(32, 32);
  const IconFixture i16 = image_of(16, 16, 1);
  IconFixture flat16 = image_of(16, 16, 2);
  flat16.bitmap_height = 16;  // a writer that does not double the height
  const IconFixture tall = image_of(194, 313, 3);
  struct Case {
    const char *name;
    std::vector<uint8_t> bytes;
    std::vector<std::pair<std::string, IconFixture>> gifs;  // ending, the image it must be
  };
  const Case cases[] = {
      {"entries of 32x64 and 16x32 over 32x32 and 16x16 bitmaps",
       patched({i32, i16}, {{7, {64}}, {6 + 16 + 1, {32}}}),
       {{"-32", i32}, {"-16", i16}}},
      {"an entry of 32x32 over a 16x16 bitmap",
       patched({i16, i32}, {{6, {32, 32}}}),
       {{"-16", i16}, {"-32", i32}}},
      {"a header height that is not doubled",
       patched({flat16, i32}, {}),
       {{"-16", flat16}, {"-32", i32}}},
      {"194x313, its entry saying 194x256",
       patched({tall, i16}, {{7, {0}}}),
       {{"-194x313", tall}, {"-16", i16}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("x.ico"), c.bytes);
    run_arguments({"korvane", "-a", "-g", dir.file("x.ico")});
    Settings transparent;
    transparent.transparent_gif = true;
    for (const auto &[ending, icon] : c.gifs) {
      SCOPED_TRACE(ending);
      DecodedGif gif = decode_gif(dir.file("x" + ending + ".GIF"));
      EXPECT_TRUE(gif.ok);
      if (!gif.ok) {
        continue;
      }
      EXPECT_EQ(gif.width, icon.image_width());
      EXPECT_EQ(gif.height, icon.image_height());
      EXPECT_EQ(gif.pixels, expected_pixels(icon, transparent));
    }
  }
}

// The short palette's GIF, in the default run and with -a: the entries as they are, the rest of
// the 16 black, every index kept.
void check_short_palette(const IconFixture &icon, const std::vector<uint8_t> &bytes,
                         size_t entries) {
  for (const char *all : {"-a", "-m1"}) {
    SCOPED_TRACE(std::string(all) + ", " + std::to_string(entries) + " entries");
    TempDir dir;
    write_file(dir.file("x.ico"), bytes);
    run_arguments({"korvane", all, dir.file("x.ico")});
    DecodedGif gif = decode_gif(dir.file("x.GIF"));
    EXPECT_TRUE(gif.ok);
    EXPECT_EQ(gif.pixels, expected_pixels(icon, Settings{}));
    if (gif.palette.size() != 16) {
      ADD_FAILURE() << "a table of " << gif.palette.size();
      continue;
    }
    for (size_t i = 0; i < 16; ++i) {
      const Rgb want = i < entries ? icon.palette[i] : Rgb{0, 0, 0};
      EXPECT_EQ(gif.palette[i].red, want.red) << i;
      EXPECT_EQ(gif.palette[i].blue, want.blue) << i;
    }
  }
}

// A palette of biClrUsed entries (1, 2, 15) with the rows right after it.
TEST(AllImages, ReadsAShortPaletteAsItStands) {
  IconFixture icon = make_icon(32);
  const size_t bitmap = icon_field::kBitmap;
  for (const size_t entries : {1, 2, 15}) {
    std::vector<uint8_t> bytes = icon_bytes(icon);
    const std::vector<uint8_t> used = le32(static_cast<uint32_t>(entries));
    std::copy(used.begin(), used.end(), bytes.begin() + static_cast<long>(bitmap + 32));
    bytes.erase(bytes.begin() + static_cast<long>(bitmap + 40 + 4 * entries),
                bytes.begin() + static_cast<long>(bitmap + 40 + 64));
    check_short_palette(icon, bytes, entries);
  }
}

// Bytes after the directory that look like an entry, leading into the image: the directory
// has one, and the image's bytes run to the file's end.
TEST(AllImages, ReadsOnlyTheEntriesTheDirectoryCounts) {
  const IconFixture icon = image_of(32, 32);
  std::vector<uint8_t> bytes = icon_file_bytes(images_of({icon}));
  const uint32_t position = 22 + 16;
  put_u32(bytes, 6 + 12, position);
  std::vector<uint8_t> lookalike(16, 0);
  put_u32(lookalike, 12, position + 200);
  bytes.insert(bytes.begin() + 22, lookalike.begin(), lookalike.end());
  TempDir dir;
  write_file(dir.file("x.ico"), bytes);
  EXPECT_EQ(run_arguments({"korvane", "-a", dir.file("x.ico")}).out,
            dir.file("x.ico") + " => " + dir.file("x.GIF") + "\n");
  EXPECT_EQ(decode_gif(dir.file("x.GIF")).pixels, expected_pixels(icon, Settings{}));
}

// An image whose rows would run into the next image's bytes, or past the file's end, is
// refused before its GIF is made: nothing of it is left, and the others convert.
TEST(AllImages, RefusesAnImageWhoseRowsAreNotItsOwnAndLeavesNothing) {
  const IconFixture i32 = image_of(32, 32);
  const IconFixture i16 = image_of(16, 16, 1);
  const std::string error = " => [ICO read error - perhaps not \"common\" ICO format?]";
  // 32x64 by the header's height of 128, over 32x32's rows: the next image's bytes follow.
  const std::vector<uint8_t> into_next =
      patched({i32, i16}, {{7, {64}}, {kFirstBitmap + 8, le32(128)}});
  // The same, the directory listing the next image first: where an image's bytes end does not
  // hang on the order of the entries.
  std::vector<uint8_t> listed_after = into_next;
  std::swap_ranges(listed_after.begin() + 6, listed_after.begin() + 22, listed_after.begin() + 22);
  std::vector<uint8_t> cut = icon_file_bytes(images_of({i32, i16}));
  cut.resize(cut.size() - 20);
  struct Case {
    const char *name;
    std::vector<uint8_t> bytes;
    std::string first;  // its line
    std::string second;
    std::vector<std::string> gifs;  // what is on disk after
  };
  const Case cases[] = {
      {"rows into the next image",
       into_next,
       error + " (the 32x64 image's rows end early: 640 of 1280 bytes)",
       " => @x-16.GIF",
       {"x-16.GIF"}},
      {"rows into the next image, listed first",
       listed_after,
       " => @x-16.GIF",
       error + " (the 32x64 image's rows end early: 640 of 1280 bytes)",
       {"x-16.GIF"}},
      {"rows past the end of the file",
       cut,
       " => @x-32.GIF",
       error + " (the 16x16 image's rows end early: 172 of 190 bytes)",
       {"x-32.GIF"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("x.ico"), c.bytes);
    const std::string out = run_arguments({"korvane", "-a", dir.file("x.ico")}).out;
    auto in_dir = [&](std::string line) {
      const size_t at = line.find('@');
      return at == std::string::npos ? line : line.replace(at, 1, dir.path() + "/");
    };
    std::string expected = dir.file("x.ico");
    expected += in_dir(c.first) + "\n";
    expected += dir.file("x.ico");
    expected += in_dir(c.second) + "\n";
    EXPECT_EQ(out, expected);
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().extension() == ".GIF") {
        left.push_back(entry.path().filename().string());
      }
    }
    EXPECT_EQ(left, c.gifs);
  }
}

// Directory entries that lead to one image: it is converted once, and each later entry says
// which GIF it repeats; nothing more is written, however many entries there are.
TEST(AllImages, AnImageListedAgainIsConvertedOnce) {
  const IconFixture i32 = image_of(32, 32);
  const IconFixture i16 = image_of(16, 16, 1);
  std::vector<uint8_t> bytes = icon_file_bytes(images_of({i32, i16, i32}));
  // The third entry takes the first's position.
  std::copy(bytes.begin() + 6 + 12, bytes.begin() + 6 + 16, bytes.begin() + 6 + 32 + 12);
  TempDir dir;
  write_file(dir.file("x.ico"), bytes);
  const std::string x = dir.file("x.ico");
  std::string expected = x + " => " + dir.file("x-32.GIF") + "\n";
  expected += x + " => " + dir.file("x-16.GIF") + "\n";
  expected += x + " => [the same image as " + dir.file("x-32.GIF") + ": not written again]\n";
  EXPECT_EQ(run_arguments({"korvane", "-a", x}).out, expected);
  EXPECT_FALSE(file_exists(dir.file("x-32-3.GIF")));
  DecodedGif gif = decode_gif(dir.file("x-32.GIF"));
  EXPECT_TRUE(gif.ok);
  EXPECT_EQ(gif.pixels, expected_pixels(i32, Settings{}));
}

TEST(AllImages, SaysWhyAFileIsRefused) {
  const std::string error = " => [ICO read error - perhaps not \"common\" ICO format?]";
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                              'I',  'H', 'D', 'R', 0,    0,    1,    0,    0, 0, 0, 48};
  std::vector<uint8_t> wide_png = png;
  std::copy_n(std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}.begin(), 4, wide_png.begin() + 16);
  std::vector<uint8_t> cut = icon_file_bytes(images_of({image_of(32, 32)}));
  cut.resize(cut.size() - 100);
  std::vector<uint8_t> palette_cut = icon_file_bytes(images_of({image_of(32, 32)}));
  palette_cut.resize(22 + 40 + 20);
  std::vector<uint8_t> header_only = palette_cut;
  header_only.resize(22 + 40);
  const std::vector<uint8_t> huge =
      patched({image_of(32, 32)}, {{22 + 4, le32(2000)}, {22 + 8, le32(2050)}});
  const std::vector<uint8_t> flat = patched({image_of(32, 32)}, {{22 + 8, le32(1)}});
  const std::vector<uint8_t> compressed =
      patched({image_of(32, 32)}, {{22 + 16, le32(0x01000000)}});
  std::vector<uint8_t> many(6 + 16 * 65535, 0);
  put_u16(many, 2, 1);
  put_u16(many, 4, 65535);
  struct Case {
    const char *name;
    std::vector<uint8_t> bytes;
    std::string reason;
    bool refused_by_default = true;  // the default run takes the smaller of entry and header
  };
  const Case cases[] = {
      {"256 colours", icon_file_bytes({{image_of(32, 32), 8}, {image_of(16, 16), 8}}),
       "2 images: 32x32 256 colours, 16x16 256 colours"},
      {"2 colours", icon_file_bytes({{image_of(32, 32), 1}}), "1 image: 32x32 2 colours"},
      {"a PNG file", png, "a PNG image, 256x48"},
      {"a PNG file of every width byte", wide_png, "a PNG image, 305419896x48"},
      {"compression in the field's top byte", compressed,
       "1 image: 32x32 16 colours of another kind"},
      {"no icon", {'h', 'e', 'l', 'l', 'o'}, "not a Windows icon file"},
      {"no images", {0, 0, 1, 0, 0, 0}, "no images"},
      {"rows cut", cut, "the 32x32 image's rows end early: 540 of 640 bytes"},
      {"a palette cut short", palette_cut, "1 image: 32x32 16 colours, its palette cut short"},
      {"no palette after the header", header_only,
       "1 image: 32x32 16 colours, its palette cut short"},
      {"over 1024", huge, "1 image: 32x32 16 colours, its bitmap 2000x1025 over 1024 a side",
       false},
      {"no rows", flat, "1 image: 32x32 16 colours, its bitmap 32x0 without rows", false},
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
    EXPECT_FALSE(file_exists(dir.file("x.GIF"))) << "with -a a refused image leaves nothing";
    if (c.refused_by_default) {
      EXPECT_EQ(run_arguments({"korvane", "-t0", dir.file("x.ico")}).out,
                dir.file("x.ico") + error + "\n")
          << "without -a, today's line";
    }
  }
}

}  // namespace

// For a front end that asks: of an icon file the usual run refuses, how many of its images -a
// would convert: each distinct one whose rows are whole.
TEST(AllImages, SaysOfAFileTheUsualRunRefusesHowManyImagesItWouldConvert) {
  const std::vector<uint8_t> several = icon_file_bytes(
      {{make_palette_icon(16, 16, 8), 8}, {image_of(16, 16), 4}, {image_of(32, 32), 4}});
  std::vector<uint8_t> cut = several;
  cut.resize(cut.size() - 10);  // the last image's rows end early
  struct Case {
    const char *name;
    std::vector<uint8_t> bytes;
    Settings settings;
    int expected;
  };
  Settings palettes;
  palettes.palette_images = true;
  Settings every;
  every.all_images = true;
  const Case cases[] = {
      {"a 256-colour image first, then two of 16 colours", several, Settings{}, 2},
      {"the last one cut", cut, Settings{}, 1},
      {"with -p, the 256-colour one too", several, palettes, 3},
      {"with -a itself: nothing to say", several, every, 0},
      {"no icon", {'n', 'o'}, Settings{}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("x.ico"), c.bytes);
    IconReport report;
    report.count_all_images = true;
    capture_console([&] { convert_icon(c.settings, dir.file("x.ico").c_str(), &report); });
    EXPECT_EQ(report.images_with_all, c.expected);
  }
}

// A front end that keeps pictures is handed each GIF's bytes as they went into its file, and
// none for a line whose GIF was not written whole.
TEST(AllImages, AFrontEndIsHandedEachGifAsItWasWritten) {
  TempDir dir;
  write_file(dir.file("x.ico"), icon_file_bytes(images_of({image_of(16, 16), image_of(32, 32)})));
  std::filesystem::create_directory(dir.file("x-32.GIF"));  // where the second GIF would go
  Settings every;
  every.all_images = true;
  IconReport report;
  report.keep_pictures = true;
  capture_console([&] { convert_icon(every, dir.file("x.ico").c_str(), &report); });
  ASSERT_EQ(report.lines.size(), 2U);
  EXPECT_EQ(report.lines[0].outcome, Outcome::kWritten);
  EXPECT_EQ(report.lines[0].gif_bytes, read_file(report.lines[0].gif));
  EXPECT_NE(report.lines[1].outcome, Outcome::kWritten);
  EXPECT_TRUE(report.lines[1].gif_bytes.empty());
}
