// -a on programs and libraries: the icon groups of NE and PE files, their GIFs' names, and
// files whose tables lie.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/image_names.h"
#include "icon/program_icons.h"
#include "tests/program_fixture.h"
#include "tests/test_support.h"

namespace {

ImageFixture image(int width, int height, int n, int bits = 4) {
  IconFixture icon = make_icon(width, height);
  for (size_t i = 0; i < icon.pixels.size(); ++i) {
    icon.pixels[i] = static_cast<uint8_t>((icon.pixels[i] + n) % 16);
    icon.mask.push_back(static_cast<uint8_t>((i + static_cast<size_t>(n)) % 5 == 0));
  }
  return ImageFixture{icon, bits};
}

// Icons 1 (32x32), 2 (16x16), 5 (48x48 of 256 colours) and 6 (9x3); groups 1 (icons 1 and 2),
// "Toolz!09" (icon 5), 9 (icons 1, 42 which is not there, and 6), 3 (icon 6).
struct Sample {
  ImageFixture i32 = image(32, 32, 1);
  ImageFixture i16 = image(16, 16, 2);
  ImageFixture deep = image(48, 48, 3, 8);
  ImageFixture oblong = image(9, 3, 4);
  ProgramFixture program() const {
    ProgramFixture p;
    p.icons = {{1, "", image_resource(i32)},
               {2, "", image_resource(i16)},
               {5, "", image_resource(deep)},
               {6, "", image_resource(oblong)}};
    p.groups = {{1, "", group_resource({{i32, 1}, {i16, 2}})},
                {0, "Toolz!09", group_resource({{deep, 5}})},
                {9, "", group_resource({{i32, 1}, {i16, 42}, {oblong, 6}})},
                {3, "", group_resource({{oblong, 6}})}};
    return p;
  }
};

// Icons of these numbers, each a resource of its own holding a copy of image.
void add_copies(ProgramFixture *program, const ImageFixture &image,
                const std::vector<uint16_t> &numbers) {
  for (uint16_t number : numbers) {
    program->icons.push_back({number, "", image_resource(image)});
  }
}

using Writer = std::vector<uint8_t> (*)(const ProgramFixture &);
struct Kind {
  const char *name;
  Writer write;
};
// NE aligned to 512 bytes, as many linkers of the time wrote it.
std::vector<uint8_t> ne_512_bytes(const ProgramFixture &program) {
  ProgramFixture aligned = program;
  aligned.ne_shift = 9;
  return ne_bytes(aligned);
}
std::vector<uint8_t> pe32_bytes(const ProgramFixture &program) {
  ProgramFixture narrow = program;
  narrow.pe32 = true;
  return pe_bytes(narrow);
}
const Kind kKinds[] = {{"NE", ne_bytes},
                       {"NE aligned to 512", ne_512_bytes},
                       {"PE32+", pe_bytes},
                       {"PE32", pe32_bytes}};

const std::string kError = " => [ICO read error - perhaps not \"common\" ICO format?]";

TEST(ProgramIcons, ReadsEveryGroupInItsOrderWithItsIcons) {
  for (const Kind &kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const std::vector<uint8_t> bytes = kind.write(Sample().program());
    const MemoryBytes memory{bytes.data(), bytes.size()};
    const ProgramIcons program = read_program_icons(memory_source(&memory));
    ASSERT_EQ(program.kind, ProgramKind::kProgram);
    ASSERT_EQ(program.groups.size(), 4U);
    std::vector<std::string> names;
    std::vector<size_t> sizes;
    for (const IconGroup &group : program.groups) {
      names.push_back(group.name);
      sizes.push_back(group.icons.size());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"1", "Toolz_09", "9", "3"}));
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 1, 3, 1}));
    EXPECT_FALSE(program.groups[2].icons[1].found) << "an icon number that is not there";
    const GroupIcon &oblong = program.groups[2].icons[2];
    ByteWindow window{memory_source(&memory), oblong.position, oblong.size};
    IconStream icon;
    icon.bytes = window_source(&window);
    IconImage read;
    ImageEntry entry;
    ASSERT_TRUE(read_group_image(&icon, oblong, &read, &entry));
    EXPECT_EQ(read.width, 9);
    EXPECT_EQ(read.height, 3);
  }
}

// Each GIF from a program is the GIF of its image in an icon file of its own, and is named for
// its group. An image that an earlier group listed is converted once: the later entry says
// which GIF it repeats, and nothing is written for it.
TEST(ProgramIcons, EachImageGivesTheGifOfItsIconFile) {
  const Sample sample;
  const struct {
    std::string gif;
    ImageFixture image;
    std::string repeats;  // the GIF the entry's image gave before
  } expected[] = {{"lib-1-32.GIF", sample.i32, ""},
                  {"lib-1-16.GIF", sample.i16, ""},
                  {"lib-9-32.GIF", sample.i32, "lib-1-32.GIF"},
                  {"lib-9-9x3.GIF", sample.oblong, ""},
                  {"lib-3.GIF", sample.oblong, "lib-9-9x3.GIF"}};
  for (const Kind &kind : kKinds) {
    for (const char *magnify : {"-m1", "-m3"}) {
      SCOPED_TRACE(std::string(kind.name) + " " + magnify);
      TempDir dir;
      write_file(dir.file("lib.icl"), kind.write(sample.program()));
      std::string lines;
      for (const auto &gif : expected) {
        lines += dir.file("lib.icl");
        lines += gif.repeats.empty()
                     ? " => " + dir.file(gif.gif) + "\n"
                     : " => [the same image as " + dir.file(gif.repeats) + ": not written again]\n";
      }
      EXPECT_EQ(run_arguments({"korvane", "-a", "-g", magnify, dir.file("lib.icl")}).out, lines);
      for (const auto &gif : expected) {
        if (!gif.repeats.empty()) {
          EXPECT_FALSE(file_exists(dir.file(gif.gif))) << gif.gif;
          continue;
        }
        TempDir alone;
        write_file(alone.file("one.ico"), icon_file_bytes({gif.image}));
        run_arguments({"korvane", "-a", "-g", magnify, alone.file("one.ico")});
        EXPECT_EQ(read_file(dir.file(gif.gif)), read_file(alone.file("one.GIF"))) << gif.gif;
      }
    }
  }
}

TEST(ProgramIcons, NamesTakenTwiceInAFileAddTheGroupsPlace) {
  const Sample sample;
  ProgramFixture p = sample.program();
  add_copies(&p, sample.i32, {11, 12, 13});
  p.groups = {{7, "", group_resource({{sample.i32, 1}})},
              {0, "7", group_resource({{sample.i32, 11}})},
              {8, "", group_resource({{sample.i32, 12}, {sample.i16, 2}})},
              {0, "8-32", group_resource({{sample.i32, 13}})}};
  TempDir dir;
  write_file(dir.file("app.exe"), ne_bytes(p));
  const std::string icon = dir.file("app.exe");
  EXPECT_EQ(run_arguments({"korvane", "-a", icon}).out,
            icon + " => " + dir.file("app-7.GIF") + "\n" + icon + " => " + dir.file("app-7-2.GIF") +
                "\n" + icon + " => " + dir.file("app-8-32.GIF") + "\n" + icon + " => " +
                dir.file("app-8-16.GIF") + "\n" + icon + " => " + dir.file("app-8-32-4.GIF") +
                "\n");
}

// A program's GIFs share one base name: where any would fall back to the whole base name (a
// short name another icon's GIF took), all take it, so none meets another of the same file.
// Named again, the file replaces its own GIFs.
TEST(ProgramIcons, WhereOneGifTakesTheWholeBaseNameAllDo) {
  const Sample sample;
  ProgramFixture first = sample.program();
  first.groups = {{1, "", group_resource({{sample.i16, 2}})}};
  ProgramFixture second = sample.program();
  second.groups = {{0, "Z-1", group_resource({{sample.i32, 1}})},
                   {1, "", group_resource({{sample.i16, 2}, {sample.deep, 5}})}};
  TempDir dir;
  write_file(dir.file("abcdefgh+.exe"), ne_bytes(first));
  write_file(dir.file("abcdefgh-Z.exe"), ne_bytes(second));
  const std::string a = dir.file("abcdefgh+.exe");
  const std::string b = dir.file("abcdefgh-Z.exe");
  const std::string b_lines = b + " => " + dir.file("abcdefgh-Z-Z-1.GIF") + "\n" + b + " => " +
                              dir.file("abcdefgh-Z-1.GIF") + "\n";
  EXPECT_EQ(run_arguments({"korvane", "-a", a, b, b}).out,
            a + " => " + dir.file("abcdefgh-1.GIF") + "\n" + b_lines + b_lines);
  EXPECT_EQ(decode_gif(dir.file("abcdefgh-Z-Z-1.GIF")).width, 32) << "group Z-1's GIF";
  EXPECT_EQ(decode_gif(dir.file("abcdefgh-Z-1.GIF")).width, 16) << "group 1's GIF";
}

// A group whose count claims more entries than its data holds, with bytes after it that look
// like entries (the next group's): no entry is read past its data, and the lines are the true
// file's.
TEST(ProgramIcons, ReadsNoEntryPastAGroupsData) {
  const Sample sample;
  const ProgramFixture p = sample.program();
  TempDir dir;
  write_file(dir.file("x.exe"), ne_bytes(p));
  const std::string truth = run_arguments({"korvane", "-a", dir.file("x.exe")}).out;
  std::vector<uint8_t> ne = ne_bytes(p);
  const std::vector<uint8_t> group = group_resource({{sample.i32, 1}, {sample.i16, 2}});
  const auto at = std::search(ne.begin(), ne.end(), group.begin(), group.end());
  ASSERT_NE(at, ne.end());
  put_u16(ne, static_cast<size_t>(at - ne.begin()) + 4, 5);
  write_file(dir.file("x.exe"), ne);
  EXPECT_EQ(run_arguments({"korvane", "-a", dir.file("x.exe")}).out, truth);
}

// A group's ending: "-", its name, the image's ending; a taken one (in any case) adds the
// group's place, as often as it must.
TEST(GroupEnding, NamesEachGroupsGifOnce) {
  struct Case {
    const char *name;
    std::vector<std::string> taken;
    std::string group;
    std::string image;
    size_t place;
    std::string ending;
  };
  const std::string long_name(256, 'z');
  const Case cases[] = {
      {"a number", {}, "3", "", 0, "-3"},
      {"one character", {}, "z", "", 4, "-z"},
      {"with an image's ending", {}, "MAIN", "-16x32", 1, "-MAIN-16x32"},
      {"256 characters", {}, long_name, "-32", 0, "-" + long_name + "-32"},
      {"taken: the place added", {"-7"}, "7", "", 1, "-7-2"},
      {"taken in another case", {"-main"}, "MAIN", "", 2, "-MAIN-3"},
      {"taken twice: the place added twice", {"-8", "-8-4"}, "8", "", 3, "-8-4-4"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::set<std::string> taken(c.taken.begin(), c.taken.end());
    EXPECT_EQ(group_ending(c.group, c.image, c.place, &taken), c.ending);
    EXPECT_EQ(group_ending(c.group, c.image, c.place, &taken),
              c.ending + "-" + std::to_string(c.place + 1))
        << "now taken itself";
  }
}

// Group names that differ only in case (MAIN, main) are one name, on every system: the second
// adds its place, so Windows keeps both GIFs.
TEST(ProgramIcons, GroupNamesThatDifferOnlyInCaseAreOneName) {
  const Sample sample;
  ProgramFixture p = sample.program();
  add_copies(&p, sample.i32, {11});
  p.groups = {{0, "MAIN", group_resource({{sample.i32, 1}})},
              {0, "main", group_resource({{sample.i32, 11}})},
              {0, "Main", group_resource({{sample.i16, 2}})}};
  TempDir dir;
  write_file(dir.file("app.exe"), ne_bytes(p));
  const std::string icon = dir.file("app.exe");
  EXPECT_EQ(run_arguments({"korvane", "-a", icon}).out,
            icon + " => " + dir.file("app-MAIN.GIF") + "\n" + icon + " => " +
                dir.file("app-main-2.GIF") + "\n" + icon + " => " + dir.file("app-Main-3.GIF") +
                "\n");
  for (const char *gif : {"app-MAIN.GIF", "app-main-2.GIF", "app-Main-3.GIF"}) {
    EXPECT_TRUE(decode_gif(dir.file(gif)).ok) << gif;
  }
}

// N groups whose table entries all lead to one group's data, which lists one icon M times:
// each image is converted once and each later entry is one line, so the work and the report
// grow with the file's bytes, never with N times M.
TEST(ProgramIcons, GroupsSharingOneGroupsDataAreEachOneLine) {
  const Sample sample;
  constexpr size_t kGroups = 200;
  constexpr size_t kListed = 200;
  for (const ImageFixture &image : {sample.i32, sample.deep}) {
    SCOPED_TRACE(image.bits);
    const std::vector<uint8_t> bytes = ne_shared_groups_bytes(image, kGroups, kListed);
    TempDir dir;
    write_file(dir.file("app.exe"), bytes);
    const std::string out = run_arguments({"korvane", "-a", dir.file("app.exe")}).out;
    const std::string app = dir.file("app.exe");
    if (image.bits == 8) {
      EXPECT_EQ(out, app + kError + " (a program with 200 icons, none of 16 colours)\n");
      continue;
    }
    std::string expected = app + " => " + dir.file("app-1-32.GIF") + "\n";
    for (size_t i = 1; i < kListed; ++i) {
      expected +=
          app + " => [the same image as " + dir.file("app-1-32.GIF") + ": not written again]\n";
    }
    for (size_t i = 1; i < kGroups; ++i) {
      expected += app + " => [the same icon group as " + dir.file("app-1-32.GIF") +
                  ": not written again]\n";
    }
    EXPECT_EQ(out, expected);
    size_t gifs = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
      gifs += entry.path().extension() == ".GIF" ? 1 : 0;
    }
    EXPECT_EQ(gifs, 1u);
  }
}

// Tables that lie, files cut short, loops: each is a reason on the file's line or images left
// out, quickly, and the usual run's line without -a.
// Two icons of one number: a group's entry takes the first the table stores.
TEST(ProgramIcons, AnIconNumberTwiceIsTheFirstIcon) {
  const Sample sample;
  ProgramFixture program;
  program.icons = {{1, "", image_resource(sample.i32)}, {1, "", image_resource(sample.i16)}};
  program.groups = {{1, "", group_resource({{sample.i32, 1}})}};
  for (const Kind &kind : kKinds) {
    SCOPED_TRACE(kind.name);
    TempDir dir;
    write_file(dir.file("x.exe"), kind.write(program));
    run_arguments({"korvane", "-a", dir.file("x.exe")});
    const DecodedGif gif = decode_gif(dir.file("x-1.GIF"));
    EXPECT_EQ(gif.width, 32);
    EXPECT_EQ(gif.pixels, expected_pixels(sample.i32.icon, Settings{}));
  }
}

// A group whose resource is 0 bytes long lists no icons, though its old entries follow.
TEST(ProgramIcons, AGroupOfNoBytesListsNoIcons) {
  std::vector<uint8_t> ne = ne_bytes(Sample().program());
  // The groups' block follows the shift, the icons' block of 4 entries and its own 8 bytes.
  put_u16(ne, program_field::kNeTable + 2 + 8 + 48 + 8 + 2, 0);
  TempDir dir;
  write_file(dir.file("x.exe"), ne);
  const std::string out = run_arguments({"korvane", "-a", dir.file("x.exe")}).out;
  EXPECT_EQ(out.find("x-1"), std::string::npos) << out;
  EXPECT_NE(out.find("x-9-32.GIF"), std::string::npos) << out;
}

// The sample as an NE file whose table counts its resources in units of 1 << shift bytes.
std::vector<uint8_t> ne_shifted(int shift) {
  ProgramFixture program = Sample().program();
  program.ne_shift = shift;
  return ne_bytes(program);
}

TEST(ProgramIcons, HostileTablesEndInAReasonOrImagesLeftOut) {
  const Sample sample;
  const std::vector<uint8_t> ne = ne_bytes(sample.program());
  const std::vector<uint8_t> pe = pe_bytes(sample.program());
  const size_t table = program_field::kNeTable;
  const size_t rsrc = program_field::kPeResources;
  const std::string none = "a program with 7 icons, none of 16 colours";
  struct Case {
    const char *name;
    std::vector<uint8_t> bytes;
    std::function<void(std::vector<uint8_t> &)> spoil;
    std::string reason;  // empty: some GIFs are written; "?": any line, so long as it ends
  };
  const Case cases[] = {
      {"NE shift 16", ne, [&](auto &b) { put_u16(b, table, 16); },
       "a program whose resources could not be read"},
      {"NE shift 65,535", ne, [&](auto &b) { put_u16(b, table, 65535); },
       "a program whose resources could not be read"},
      {"NE shift 15: every offset past the end", ne, [&](auto &b) { put_u16(b, table, 15); },
       "a program whose resources could not be read"},
      {"NE shift 15, its resources 32 KB apart", ne_shifted(15), nullptr, ""},
      {"NE icons past the end", ne,
       [&](auto &b) {
         for (size_t i = 0; i < 4; ++i) {
           put_u16(b, table + 2 + 8 + 12 * i, 0xFFFF);
         }
       },
       none},
      {"NE without resources", ne,
       [](auto &b) {
         put_u16(b, program_field::kNeHeader + 0x26, b[program_field::kNeHeader + 0x24]);
       },
       "a program without icons"},
      {"NE icon count 65,535", ne, [&](auto &b) { put_u16(b, table + 4, 65535); },
       "a program without icons"},
      // After the shift, the icons' block: 8 bytes and 4 entries of 12.
      {"NE group count 65,535", ne, [&](auto &b) { put_u16(b, table + 2 + 8 + 48 + 2, 65535); },
       ""},
      {"NE cut after its signature", std::vector<uint8_t>(ne.begin(), ne.begin() + 66), nullptr,
       "a program whose resources could not be read"},
      {"PE resources outside every section", pe,
       [](auto &b) { put_u32(b, program_field::kPeHeader + 24 + 112 + 16, 0x9000); },
       "a program whose resources could not be read"},
      {"PE without a resource directory", pe,
       [](auto &b) { put_u32(b, program_field::kPeHeader + 24 + 108, 2); },
       "a program without icons"},
      {"PE resources at address 0", pe,
       [](auto &b) { put_u32(b, program_field::kPeHeader + 24 + 112 + 16, 0); },
       "a program without icons"},
      // The optional header as short as its fields allow: up to the directory count, or to the
      // resources' directory, the sections right after it.
      {"PE optional header of 112 bytes", pe,
       [](auto &b) { put_u16(b, program_field::kPeHeader + 20, 112); }, "a program without icons"},
      {"PE optional header of 136 bytes", pe,
       [](auto &b) {
         const size_t sections = program_field::kPeHeader + 24 + 136;
         put_u16(b, program_field::kPeHeader + 20, 136);
         put_u32(b, program_field::kPeHeader + 24 + 108, 3);
         const size_t length = 40 * size_t{b[program_field::kPeHeader + 6]};
         std::copy_n(b.begin() + program_field::kPeSections, length, b.begin() + sections);
       },
       ""},
      {"PE root counts 65,535 and 65,535", pe,
       [&](auto &b) {
         put_u16(b, rsrc + 12, 65535);
         put_u16(b, rsrc + 14, 65535);
       },
       ""},
      {"PE a type that leads back to the root", pe,
       [&](auto &b) { put_u32(b, rsrc + 16 + 8 + 4, 0x80000000U); },
       "a program whose resources could not be read"},
      {"PE the groups' type twice, and no icons", pe,
       [&](auto &b) {
         put_u32(b, rsrc + 16, 14);
         std::copy_n(b.begin() + static_cast<long>(rsrc + 28), 4,
                     b.begin() + static_cast<long>(rsrc + 20));
       },
       none},
      {"PE 65,535 sections", pe, [](auto &b) { put_u16(b, program_field::kPeHeader + 6, 65535); },
       "?"},
      {"MZ whose new header is past the end", pe,
       [](auto &b) { put_u32(b, program_field::kNewHeader, 0xFFFFFFF0U); },
       "not a Windows icon file"},
      {"MZ leading to neither NE nor PE", pe, [](auto &b) { b[program_field::kPeHeader] = 'L'; },
       "not a Windows icon file"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = c.bytes;
    if (c.spoil) {
      c.spoil(bytes);
    }
    TempDir dir;
    write_file(dir.file("x.exe"), bytes);
    const std::string out = run_arguments({"korvane", "-a", dir.file("x.exe")}).out;
    if (c.reason == "?") {
      EXPECT_EQ(out.back(), '\n');
    } else if (c.reason.empty()) {
      EXPECT_NE(out.find(".GIF\n"), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, dir.file("x.exe") + kError + " (" + c.reason + ")\n");
    }
    EXPECT_EQ(run_arguments({"korvane", dir.file("x.exe")}).out, dir.file("x.exe") + kError + "\n")
        << "without -a, today's line";
  }
}

}  // namespace
