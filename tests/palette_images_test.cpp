// -p: images of 2 and 256 colours and cursors, each palette and index kept, against the
// suite's own model of rows, palettes and masks.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/icon_fixture.h"
#include "tests/program_fixture.h"
#include "tests/test_support.h"

namespace {

bool is_masked(const IconFixture &icon, size_t at) {
  return !icon.mask.empty() && icon.mask[at] != 0;
}

// The model: each pixel's index after -c, the mask's index where -t or -g decides it.
std::vector<uint8_t> model_pixels(const IconFixture &icon, const Settings &s, int transparent) {
  Settings model = s;
  model.transparent_gif = false;
  if (s.transparent_gif) {
    model.transparent_colour = static_cast<int16_t>(transparent);
  }
  std::vector<uint8_t> pixels = expected_pixels(icon, model);
  return pixels;
}

// The model's transparent index under -g: the first from the palette's size up that no
// unmasked pixel takes, for a whole palette of 256 the highest.
int model_transparent(const IconFixture &icon, const Settings &s) {
  std::vector<bool> used(256, false);
  for (size_t i = 0; i < icon.pixels.size(); ++i) {
    int pixel = icon.pixels[i];
    pixel = pixel == s.convert_colour ? s.background : pixel;
    used[static_cast<size_t>(pixel)] = used[static_cast<size_t>(pixel)] || !is_masked(icon, i);
  }
  const int size = static_cast<int>(icon.palette.size());
  if (size < 256) {
    for (int i = size; i < 256; ++i) {
      if (!used[static_cast<size_t>(i)]) {
        return i;
      }
    }
    return -1;
  }
  for (int i = 255; i >= 0; --i) {
    if (!used[static_cast<size_t>(i)]) {
      return i;
    }
  }
  return -1;
}

// The model's table: a power of two, at least 2, holding the palette, the pixels, -b and -t.
size_t model_table(const IconFixture &icon, const Settings &s, const std::vector<uint8_t> &pixels,
                   int transparent) {
  int highest = std::max<int>(static_cast<int>(icon.palette.size()) - 1, s.background);
  for (uint8_t pixel : pixels) {
    highest = std::max<int>(highest, pixel);
  }
  highest = std::max(highest, s.transparent_gif ? transparent : s.transparent_colour);
  size_t size = 2;
  while (static_cast<int>(size) <= highest) {
    size *= 2;
  }
  return size;
}

Settings with(void (*set)(Settings *)) {
  Settings s;
  set(&s);
  return s;
}

TEST(PaletteImages, KeepEveryIndexAndThePaletteUnderEverySetting) {
  const struct {
    const char *name;
    std::vector<std::string> switches;
    Settings settings;
  } settings_cases[] = {
      {"as they are", {}, Settings{}},
      {"-b3", {"-b3"}, with([](Settings *s) { s->background = 3; })},
      {"-c1 -b2", {"-c1", "-b2"}, with([](Settings *s) {
         s->convert_colour = 1;
         s->background = 2;
       })},
      {"-t15", {"-t15"}, with([](Settings *s) { s->transparent_colour = 15; })},
      {"-g", {"-g"}, with([](Settings *s) { s->transparent_gif = true; })},
      {"-m3", {"-m3"}, with([](Settings *s) { s->magnification = 3; })},
  };
  for (int bits : {1, 8}) {
    for (int width : {1, 3, 9, 17, 32, 48, 256}) {
      const IconFixture icon = make_palette_icon(width, 5, bits);
      TempDir dir;
      write_file(dir.file("x.ico"), icon_file_bytes({{icon, bits}}));
      for (const auto &c : settings_cases) {
        SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(width) + " wide, " + c.name);
        std::vector<std::string> args = {"korvane", "-a", "-p"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        args.push_back(dir.file("x.ico"));
        EXPECT_EQ(run_arguments(args).out, dir.file("x.ico") + " => " + dir.file("x.GIF") + "\n");
        const DecodedGif gif = decode_gif(dir.file("x.GIF"));
        ASSERT_TRUE(gif.ok);
        const int transparent =
            c.settings.transparent_gif ? model_transparent(icon, c.settings) : -1;
        const std::vector<uint8_t> pixels = model_pixels(icon, c.settings, transparent);
        EXPECT_EQ(gif.pixels, pixels);
        EXPECT_EQ(gif.transparent_index, transparent);
        EXPECT_EQ(gif.palette.size(), model_table(icon, c.settings, pixels, transparent));
        for (size_t i = 0; i < gif.palette.size(); ++i) {
          const Rgb want = i < icon.palette.size() ? icon.palette[i] : Rgb{0, 0, 0};
          ASSERT_EQ(gif.palette[i].red, want.red) << i;
          ASSERT_EQ(gif.palette[i].green, want.green) << i;
          ASSERT_EQ(gif.palette[i].blue, want.blue) << i;
        }
      }
    }
  }
}

// An icon of the 256-colour image whose header says biClrUsed 100, the palette's last 156
// entries taken out: its rows follow its 100.
std::vector<uint8_t> short_palette_bytes(const IconFixture &icon) {
  std::vector<uint8_t> bytes = icon_file_bytes({{icon, 8}});
  put_u32(bytes, 22 + 32, 100);
  bytes.erase(bytes.begin() + 22 + 40 + 400, bytes.begin() + 22 + 40 + 1024);
  return bytes;
}

// The table and the transparent index for each palette size: 2 colours, a short palette of
// 100, a whole one with an index left, and one that uses them all.
TEST(PaletteImages, TakeTheFirstFreeIndexForTransparency) {
  IconFixture two = make_palette_icon(32, 32, 1);
  IconFixture hundred = make_palette_icon(32, 32, 8);
  for (uint8_t &pixel : hundred.pixels) {
    pixel = static_cast<uint8_t>(pixel % 100);
  }
  const std::vector<uint8_t> short_bytes = short_palette_bytes(hundred);
  hundred.palette.resize(100);
  // Every index once, unmasked; then index 200 taken out.
  IconFixture full = make_palette_icon(16, 16, 8);
  full.mask.assign(full.pixels.size(), 0);
  for (size_t i = 0; i < full.pixels.size(); ++i) {
    full.pixels[i] = static_cast<uint8_t>(i);
  }
  IconFixture spare = full;
  spare.pixels[200] = 0;
  IconFixture first_free = full;
  first_free.pixels[0] = 1;
  const struct {
    const char *name;
    std::vector<uint8_t> bytes;
    int transparent;  // -1: refused
    size_t table;
    const IconFixture *icon;
  } cases[] = {
      {"2 colours", icon_file_bytes({{two, 1}}), 2, 4, &two},
      {"100 of 256", short_bytes, 100, 128, &hundred},
      {"256 with 200 unused", icon_file_bytes({{spare, 8}}), 200, 256, &spare},
      {"256 with only 0 unused", icon_file_bytes({{first_free, 8}}), 0, 256, &first_free},
      {"256 all used", icon_file_bytes({{full, 8}}), -1, 0, &full},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("x.ico"), c.bytes);
    const std::string out = run_arguments({"korvane", "-a", "-p", "-g", dir.file("x.ico")}).out;
    if (c.transparent == -1) {
      EXPECT_EQ(out, dir.file("x.ico") +
                         " => [ICO read error - perhaps not \"common\" ICO format?] (the 16x16 "
                         "image uses every one of its 256 indices: none is left for the "
                         "transparent one)\n");
      EXPECT_FALSE(file_exists(dir.file("x.GIF")));
      continue;
    }
    const DecodedGif gif = decode_gif(dir.file("x.GIF"));
    EXPECT_EQ(gif.transparent_index, c.transparent);
    EXPECT_EQ(gif.palette.size(), c.table);
    EXPECT_EQ(
        gif.pixels,
        model_pixels(*c.icon, with([](Settings *s) { s->transparent_gif = true; }), c.transparent));
  }
}

// A palette of 100 whose pixels' bytes reach index 159 (which no palette entry gives): the
// table holds them all, black from 100 on, so that no index is cut to fit a smaller one.
TEST(PaletteImages, HoldEveryIndexTheirBytesHold) {
  IconFixture lying = make_palette_icon(32, 32, 8);
  for (uint8_t &pixel : lying.pixels) {
    pixel = static_cast<uint8_t>(pixel % 160);
  }
  const std::vector<uint8_t> bytes = short_palette_bytes(lying);
  TempDir dir;
  write_file(dir.file("x.ico"), bytes);
  run_arguments({"korvane", "-a", "-p", dir.file("x.ico")});
  const DecodedGif gif = decode_gif(dir.file("x.GIF"));
  EXPECT_EQ(gif.palette.size(), 256u);
  EXPECT_EQ(gif.pixels, lying.pixels);
  EXPECT_EQ(gif.palette[159].red, 0);
  EXPECT_EQ(gif.palette[99].red, lying.palette[99].red);
}

// The 16-colour images keep the names they have without -p; the others take the base, their
// size and colour count, and their place where that is taken.
TEST(PaletteImages, LeaveTheSixteenColourImagesNamesAlone) {
  const IconFixture i32 = make_icon(32);
  const IconFixture i16 = make_icon(16);
  const IconFixture deep = make_palette_icon(32, 32, 8);
  const IconFixture mono = make_palette_icon(16, 16, 1);
  const IconFixture oblong = make_palette_icon(16, 32, 1);
  const struct {
    const char *name;
    std::vector<ImageFixture> images;
    std::vector<std::string> with_p;
    std::vector<std::string> without;
  } cases[] = {
      {"beside 16-colour images",
       {{i32, 4}, {deep, 8}, {i16, 4}, {mono, 1}, {deep, 8}, {oblong, 1}},
       {"x-32", "x-32-256c", "x-16", "x-16-2c", "x-32-256c-5", "x-16x32-2c"},
       {"x-32", "x-16"}},
      {"beside one 16-colour image", {{deep, 8}, {i16, 4}}, {"x-32-256c", "x"}, {"x"}},
      {"the only image", {{deep, 8}}, {"x"}, {}},
      {"without 16-colour images", {{deep, 8}, {mono, 1}}, {"x-32-256c", "x-16-2c"}, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool p : {true, false}) {
      TempDir dir;
      write_file(dir.file("x.ico"), icon_file_bytes(c.images));
      std::vector<std::string> args = {"korvane", "-a", dir.file("x.ico")};
      if (p) {
        args.insert(args.begin() + 1, "-p");
      }
      std::string expected;
      for (const std::string &gif : p ? c.with_p : c.without) {
        expected += dir.file("x.ico") + " => " + dir.file(gif + ".GIF") + "\n";
      }
      const std::string out = run_arguments(args).out;
      if (!expected.empty()) {
        EXPECT_EQ(out, expected) << (p ? "with -p" : "without");
      }
    }
  }
}

// A cursor of one 2-colour image: with -p a GIF and, with -d, its hot spot and its palette; as
// ever without -p.
TEST(PaletteImages, ReadACursorAsAnIconAndDumpItsHotSpot) {
  const IconFixture arrow = make_palette_icon(32, 32, 1);
  std::vector<uint8_t> bytes = icon_file_bytes({{arrow, 1}});
  put_u16(bytes, 2, 2);
  put_u16(bytes, 6 + 4, 5);
  put_u16(bytes, 6 + 6, 10);
  TempDir dir;
  write_file(dir.file("arrow.cur"), bytes);
  const std::string cursor = dir.file("arrow.cur");
  for (const char *all : {"-a", "-m1"}) {
    SCOPED_TRACE(all);
    EXPECT_EQ(run_arguments({"korvane", all, "-p", "-d", cursor}).out,
              cursor +
                  ":\n [hot spot] x=005 y=010\n [0] r=000 g=255 b=000\n [1] r=001 g=254 b=037 => " +
                  dir.file("arrow.GIF") + "\n");
    EXPECT_EQ(decode_gif(dir.file("arrow.GIF")).pixels, model_pixels(arrow, Settings{}, -1));
  }
  EXPECT_EQ(run_arguments({"korvane", "-a", cursor}).out,
            cursor +
                " => [ICO read error - perhaps not \"common\" ICO format?] (not a Windows "
                "icon file)\n");
}

// Without -a, -p converts an icon of one image of 2 or 256 colours as the usual run converts a
// 16-colour one, whatever its colour count says; one whose rows end early leaves nothing.
TEST(PaletteImages, ConvertAnIconOfOneSuchImageWithoutA) {
  const IconFixture deep = make_palette_icon(32, 32, 8);
  std::vector<uint8_t> bytes = icon_file_bytes({{deep, 8}});
  TempDir dir;
  write_file(dir.file("x.ico"), bytes);
  EXPECT_EQ(run_arguments({"korvane", "-p", dir.file("x.ico")}).out,
            dir.file("x.ico") + " => " + dir.file("x.GIF") + "\n");
  const std::vector<uint8_t> without_a = read_file(dir.file("x.GIF"));
  run_arguments({"korvane", "-a", "-p", dir.file("x.ico")});
  EXPECT_EQ(read_file(dir.file("x.GIF")), without_a) << "the same bytes as with -a";
  std::remove(dir.file("x.GIF").c_str());
  EXPECT_EQ(run_arguments({"korvane", dir.file("x.ico")}).out,
            dir.file("x.ico") + " => [ICO read error - perhaps not \"common\" ICO format?]\n");
  bytes.resize(bytes.size() - 40);
  write_file(dir.file("x.ico"), bytes);
  EXPECT_EQ(run_arguments({"korvane", "-p", dir.file("x.ico")}).out,
            dir.file("x.ico") + " => [ICO read error - perhaps not \"common\" ICO format?]\n");
  EXPECT_FALSE(file_exists(dir.file("x.GIF")));
}

// While -p is on, a refusal names only what is left; a program's cursors and an animated
// cursor say they are not read.
TEST(PaletteImages, SayWhatIsLeftWhenNothingConverts) {
  std::vector<uint8_t> compressed = icon_file_bytes({{make_palette_icon(32, 32, 8), 8}});
  put_u32(compressed, 22 + 16, 1);
  ProgramFixture cursors;
  cursors.cursor_groups = {{1, "", {0, 0, 2, 0, 0, 0}}, {2, "", {0, 0, 2, 0, 0, 0}}};
  ProgramFixture deep;
  deep.icons = {{1, "", image_resource({make_icon(32), 24})}};
  deep.groups = {{1, "", group_resource({{{make_icon(32), 24}, 1}})}};
  deep.cursor_groups = {{1, "", {0, 0, 2, 0, 0, 0}}};
  const std::vector<uint8_t> ani = {'R', 'I', 'F', 'F', 48, 0, 0, 0, 'A', 'C', 'O', 'N',
                                    'a', 'n', 'i', 'h', 36, 0, 0, 0, 36,  0,   0,   0};
  const struct {
    const char *name;
    std::vector<uint8_t> bytes;
    std::string with_p;
    std::string without;
  } cases[] = {
      {"true colour", icon_file_bytes({{make_icon(32), 24}}), "1 image: 32x32 true colour",
       "1 image: 32x32 true colour"},
      {"256 colours, compressed", compressed, "1 image: 32x32 256 colours of another kind",
       "1 image: 32x32 256 colours"},
      {"a program of cursors only", ne_bytes(cursors),
       "a program without icons; its 2 cursors are not read", "a program without icons"},
      {"a program of a true-colour icon and a cursor", pe_bytes(deep),
       "a program with 1 icon, none of 2, 16 or 256 colours; its 1 cursor is not read",
       "a program with 1 icon, none of 16 colours"},
      {"an animated cursor", ani, "an animated cursor, which is not read",
       "not a Windows icon file"},
      {"neither", {'h', 'i'}, "not a Windows icon or cursor file", "not a Windows icon file"},
  };
  const std::string error = " => [ICO read error - perhaps not \"common\" ICO format?] (";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("x.ico"), c.bytes);
    EXPECT_EQ(run_arguments({"korvane", "-a", "-p", dir.file("x.ico")}).out,
              dir.file("x.ico") + error + c.with_p + ")\n");
    EXPECT_EQ(run_arguments({"korvane", "-a", dir.file("x.ico")}).out,
              dir.file("x.ico") + error + c.without + ")\n");
  }
}

// A 16-colour image gives the same bytes with -p as without, in every kind of run.
TEST(PaletteImages, LeaveSixteenColourImagesAsTheyAre) {
  IconFixture icon = make_icon(32);
  for (size_t i = 0; i < icon.pixels.size(); ++i) {
    icon.mask.push_back(static_cast<uint8_t>(i % 3 == 0));
  }
  TempDir dir;
  write_file(dir.file("x.ico"), icon_bytes(icon));
  for (const std::vector<std::string> &switches :
       {std::vector<std::string>{}, {"-a"}, {"-g", "-d"}, {"-a", "-t3", "-m2"}}) {
    std::vector<std::string> args = {"korvane"};
    args.insert(args.end(), switches.begin(), switches.end());
    args.push_back(dir.file("x.ico"));
    const std::string out = run_arguments(args).out;
    const std::vector<uint8_t> gif = read_file(dir.file("x.GIF"));
    args.insert(args.begin() + 1, "-p");
    EXPECT_EQ(run_arguments(args).out, out);
    EXPECT_EQ(read_file(dir.file("x.GIF")), gif);
  }
}

// Headers that lie and sizes at the ends of the range: each an exact GIF of the image's own
// bytes, or a refusal with its reason and nothing left.
TEST(PaletteImages, TakeLyingHeadersAndEndSizesExactlyOrRefuseThem) {
  const IconFixture deep = make_palette_icon(32, 32, 8);
  const std::vector<uint8_t> whole = icon_file_bytes({{deep, 8}});
  const auto used = [&](uint32_t count) {
    std::vector<uint8_t> bytes = whole;
    put_u32(bytes, 22 + 32, count);
    return bytes;
  };
  std::vector<uint8_t> cut = whole;
  cut.resize(cut.size() - 100);
  const IconFixture dot = make_palette_icon(1, 1, 1);
  const IconFixture huge = make_palette_icon(1024, 1024, 1);
  const struct {
    const char *name;
    std::vector<uint8_t> bytes;
    const IconFixture *icon;  // nullptr: refused, with reason
    std::string reason;
  } cases[] = {
      {"a palette of 2^31", used(0x80000000U), &deep, ""},
      {"a palette of 300", used(300), &deep, ""},
      {"a palette of 257", used(257), &deep, ""},
      {"a palette of 0: 256", used(0), &deep, ""},
      {"a palette of 100 before 256 entries and the rows", used(100), &deep, ""},
      {"rows that end early", cut, nullptr, "the 32x32 image's rows end early: 1052 of 1152 bytes"},
      {"1x1 of 2 colours", icon_file_bytes({{dot, 1}}), &dot, ""},
      {"1024x1024 of 2 colours", icon_file_bytes({{huge, 1}}), &huge, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("x.ico"), c.bytes);
    const std::string out = run_arguments({"korvane", "-a", "-p", dir.file("x.ico")}).out;
    if (c.icon == nullptr) {
      EXPECT_EQ(out, dir.file("x.ico") +
                         " => [ICO read error - perhaps not \"common\" ICO format?] (" + c.reason +
                         ")\n");
      EXPECT_FALSE(file_exists(dir.file("x.GIF")));
      continue;
    }
    const DecodedGif gif = decode_gif(dir.file("x.GIF"));
    EXPECT_EQ(gif.pixels, c.icon->pixels);
    ASSERT_EQ(gif.palette.size(), c.icon->palette.size());
    EXPECT_EQ(gif.palette.back().blue, c.icon->palette.back().blue);
  }
}

// A hot spot outside the image is what the file says, as it is.
TEST(PaletteImages, DumpAHotSpotOutsideTheImageAsItIs) {
  std::vector<uint8_t> bytes = icon_file_bytes({{make_palette_icon(16, 16, 1), 1}});
  put_u16(bytes, 2, 2);
  put_u16(bytes, 6 + 4, 500);
  put_u16(bytes, 6 + 6, 65535);
  TempDir dir;
  write_file(dir.file("x.cur"), bytes);
  const std::string out = run_arguments({"korvane", "-a", "-p", "-d", dir.file("x.cur")}).out;
  EXPECT_NE(out.find(":\n [hot spot] x=500 y=65535\n [0] r="), std::string::npos) << out;
  EXPECT_TRUE(decode_gif(dir.file("x.GIF")).ok);
}

// A name another icon's GIF of the run has: the image adds its place, once, then GIF error 1;
// the 16-colour image's name is not changed by it.
TEST(PaletteImages, TakeTheirPlaceWhereTheRunHasTheirName) {
  const IconFixture deep = make_palette_icon(32, 32, 8);
  TempDir dir;
  write_file(dir.file("x-32-256c.ico"), icon_bytes(make_icon(16)));
  write_file(dir.file("x-32-256c-2.ico"), icon_bytes(make_icon(16)));
  write_file(dir.file("x.ico"), icon_file_bytes({{make_icon(16), 4}, {deep, 8}}));
  const std::string x = dir.file("x.ico");
  EXPECT_EQ(run_arguments({"korvane", "-a", "-p", "-w", dir.file("x-32-256c.ico"), x}).out,
            dir.file("x-32-256c.ico") + " => " + dir.file("x-32-256c.GIF") + "\n" + x + " => " +
                dir.file("x.GIF") + "\n" + x + " => " + dir.file("x-32-256c-2.GIF") + "\n");
  EXPECT_EQ(run_arguments({"korvane", "-a", "-p", "-w", dir.file("x-32-256c.ico"),
                           dir.file("x-32-256c-2.ico"), x})
                .out,
            dir.file("x-32-256c.ico") + " => " + dir.file("x-32-256c.GIF") + "\n" +
                dir.file("x-32-256c-2.ico") + " => " + dir.file("x-32-256c-2.GIF") + "\n" + x +
                " => " + dir.file("x.GIF") + "\n" + x + " => [GIF error (code 1): ]\n\n");
}

// -d prints every entry of a palette of 256, its index three digits wide.
TEST(PaletteImages, DumpEveryEntryOfTheirPalette) {
  TempDir dir;
  write_file(dir.file("x.ico"), icon_file_bytes({{make_palette_icon(16, 16, 8), 8}}));
  const std::string out = run_arguments({"korvane", "-p", "-d", dir.file("x.ico")}).out;
  EXPECT_NE(out.find(":\n [000] r=000 g=255 b=000\n [001] r=001 g=254 b=037\n"), std::string::npos);
  EXPECT_NE(out.find("\n [255] r=255 g=000 b="), std::string::npos);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1 + 255 + 1)
      << "the name's line, the entries', the GIF's";
}

}  // namespace
