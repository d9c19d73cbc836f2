/*
 * Converts made-up icons in temporary folders and checks the GIFs that come out, the report on
 * standard output and the error text on standard error. The helpers build an icon, write it to
 * disk and convert it while the console is captured; the tests then decode the GIF and compare it
 * with what the icon and the settings call for, or read raw bytes where the exact layout matters.
 * Later tests cover failures: inputs that cannot be read, output paths that must not be
 * overwritten, and a file size limit that stands in for a full disk. The conversion keeps state
 * within the process, so the helpers clear it before they convert.
 */
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "cli/identity.h"
#include "cli/settings.h"
#include "convert/convert_icon.h"
#include "convert/gif_errors.h"
#include "convert/run_gifs.h"
#include "tests/icon_fixture.h"
#include "tests/test_support.h"

namespace {

// Built from the shared notice, so a change of its wording needs no change here, while the text
// before it is fixed by the tests.
const std::string kComment = std::string("Korvane - ") + kAuthorshipNotice;

// Forgetting comes first, so that a conversion made earlier in this process cannot change the
// result and a test may convert the same path twice.
Console convert_with(const Settings &chosen, const std::string &path) {
  forget_run_gifs();
  return capture_console([&] { convert_icon(chosen, path.c_str()); });
}

// Masks each pixel whose index divides by 3 and each pixel of colour 5. As 32 is no multiple of 3,
// the pattern shifts between rows of 32: the first masks columns 0, 3, 6, the second starts at
// index 32 and masks column 1 first. Masking colour 5 makes the cases that convert 5 meet both
// rules on one pixel. The mask is appended to, so it must be empty on entry.
IconFixture with_mask(IconFixture icon) {
  for (size_t i = 0; i < icon.pixels.size(); ++i) {
    icon.mask.push_back(static_cast<uint8_t>(i % 3 == 0 || icon.pixels[i] == 5));
  }
  return icon;
}

// The pixels are made for the lower height, and only then is the directory entry set back to 32.
// With 20, the entry says 32 rows while the bitmap says 20 and has pixels for 20.
IconFixture lowered_height(int height) {
  IconFixture icon = make_icon(32, height);
  icon.height = 32;
  icon.bitmap_height = height;
  return icon;
}

// An icon whose bitmap header makes it narrower than its directory entry says.
IconFixture lowered_width(int entry_width, int width) {
  // Made at the bitmap's width, so the pixels fit its rows; only the entry's width is changed
  // afterwards.
  IconFixture icon = make_icon(width, 32);
  icon.width = entry_width;
  return icon;
}

// No expected result is stored: the tests work it out from the icon and the settings, so a new
// case needs only these three values.
struct ConversionCase {
  const char *name;
  IconFixture icon;
  Settings settings;
};

// Writes the case's icon into dir and converts it: its line names its GIF.
Console convert_case(const ConversionCase &c, const TempDir &dir) {
  // The names are the same for each case, so dir must not hold a GIF from another one.
  write_file(dir.file("icon.ico"), icon_bytes(c.icon));
  Console console = convert_with(c.settings, dir.file("icon.ico"));
  EXPECT_EQ(console.out, dir.file("icon.ico") + " => " + dir.file("icon.GIF") + "\n");
  return console;
}

TEST(ConvertIcon, WritesTheGifThatTheSettingsCallFor) {
  // The arguments of settings_of are magnification, background, the index to convert and the
  // transparent index, with -1 for none. So settings_of(4, 15, -1, 9) magnifies by 4 on background
  // 15, converts nothing and gives masked pixels index 9.
  const ConversionCase cases[] = {
      {"32 at 1", make_icon(32), settings_of(1)},
      {"32 at 3", make_icon(32), settings_of(3)},
      {"16 at 1", make_icon(16), settings_of(1)},
      {"64 at 16, the widest line", make_icon(64), settings_of(16)},
      {"16 by 32", make_icon(16, 32), settings_of(2)},
      {"height lowered to 20", lowered_height(20), settings_of(1)},
      {"convert 5 to background 2", make_icon(32), settings_of(1, 2, 5)},
      {"convert 5 without a background switch", make_icon(32), settings_of(1, 0, 5)},
      {"transparent 0 wins over convert", with_mask(make_icon(32)), settings_of(1, 2, 5, 0)},
      {"transparent 9 at 4 on 64", with_mask(make_icon(64)), settings_of(4, 15, -1, 9)},
      {"transparent on 16: the mask row's padding is skipped", with_mask(make_icon(16)),
       settings_of(1, 0, -1, 3)},
      {"mask ignored when transparency is off", with_mask(make_icon(32)), settings_of(2, 7, 1)},
      // Mask rows of 1, 5 and 6 bytes, padded to 4, 8 and 8.
      {"width lowered to 8, transparent 14", with_mask(lowered_width(16, 8)),
       settings_of(2, 0, -1, 14)},
      {"width lowered to 40, transparent 1", with_mask(lowered_width(64, 40)),
       settings_of(1, 0, -1, 1)},
      {"width lowered to 48, transparent 15", with_mask(lowered_width(64, 48)),
       settings_of(3, 0, 4, 15)},
  };
  for (const ConversionCase &c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder each time round, or the GIF of the case before could pass for one that was not
    // written.
    TempDir dir;
    const Console console = convert_case(c, dir);
    EXPECT_EQ(console.err, "");

    DecodedGif gif = decode_gif(dir.file("icon.GIF"));
    ASSERT_TRUE(gif.ok);
    const int m = c.settings.magnification;
    EXPECT_EQ(gif.signature, "GIF87a");
    // 0x80 says that a global table follows, 0x10 is a colour resolution of 2 bits, and the low
    // bits, 3, give 2^(3+1) = 16 entries.
    EXPECT_EQ(gif.screen_flags, 0x93);
    // Zero means no colour table of the image's own and no interlacing, so the rows are stored
    // from top to bottom.
    EXPECT_EQ(gif.image_flags, 0x00);
    EXPECT_EQ(gif.width, c.icon.image_width() * m);
    EXPECT_EQ(gif.height, c.icon.image_height() * m);
    EXPECT_EQ(gif.image_left, 0);
    EXPECT_EQ(gif.image_top, 0);
    EXPECT_EQ(gif.image_width, gif.width);
    EXPECT_EQ(gif.image_height, gif.height);
    EXPECT_EQ(gif.background, c.settings.background);
    // Read from the file as well as from the decoder: 6 bytes of signature, 2 of width, 2 of
    // height and 1 of flags put the background at offset 11.
    EXPECT_EQ(gif.bytes[11], c.settings.background);
    // The header takes 13 bytes, 16 colours of 3 bytes take 48 and the image descriptor 10, so the
    // code size is at offset 71. This holds only while no extension stands before the image.
    // Sixteen colours need 4 bits.
    EXPECT_EQ(gif.bytes[13 + 48 + 10], 4) << "LZW minimum code size";
    EXPECT_EQ(gif.bytes.back(), 0x3B);
    // A fatal check, because the loop below indexes 16 entries.
    ASSERT_EQ(gif.palette.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
      EXPECT_EQ(gif.palette[i].red, c.icon.palette[i].red);
      EXPECT_EQ(gif.palette[i].green, c.icon.palette[i].green);
      EXPECT_EQ(gif.palette[i].blue, c.icon.palette[i].blue);
    }
    EXPECT_EQ(gif.pixels, expected_pixels(c.icon, c.settings));
    EXPECT_EQ(gif.comments, std::vector<std::string>{kComment});
  }
}

// Leaves the other switches as they were set, so that a case can show which of them still count
// with -g.
Settings transparent_gif(Settings settings) {
  settings.transparent_gif = true;
  return settings;
}

// -g: a GIF89a whose table is the icon's 16 colours and 16 of black, with a control extension
// that makes index 16 transparent; masked pixels are 16, the rest keep their indices (after
// -c), and -t is ignored.
TEST(ConvertIcon, WritesATransparentGif89aThatKeepsEveryIndex) {
  const ConversionCase cases[] = {
      {"32 at 1", with_mask(make_icon(32)), transparent_gif(settings_of(1))},
      {"16 at 3: the mask row's padding", with_mask(make_icon(16)),
       transparent_gif(settings_of(3))},
      {"64 at 16", with_mask(make_icon(64)), transparent_gif(settings_of(16))},
      {"16 by 32", with_mask(make_icon(16, 32)), transparent_gif(settings_of(2))},
      {"convert 5 to background 2; the mask still wins", with_mask(make_icon(32)),
       transparent_gif(settings_of(1, 2, 5))},
      {"-t0 ignored", with_mask(make_icon(32)), transparent_gif(settings_of(2, 3, -1, 0))},
      {"nothing masked", make_icon(32), transparent_gif(settings_of(1, 9))},
      {"width lowered to 40", with_mask(lowered_width(64, 40)), transparent_gif(settings_of(1))},
  };
  for (const ConversionCase &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    convert_case(c, dir);
    DecodedGif gif = decode_gif(dir.file("icon.GIF"));
    ASSERT_TRUE(gif.ok);
    const int m = c.settings.magnification;
    EXPECT_EQ(gif.signature, "GIF89a");
    EXPECT_EQ(gif.screen_flags, 0x94) << "a global table of 32 entries, colour resolution 2";
    EXPECT_EQ(gif.width, c.icon.image_width() * m);
    EXPECT_EQ(gif.height, c.icon.image_height() * m);
    EXPECT_EQ(gif.background, c.settings.background);
    // The control extension must directly follow the header and the table: 13 + 32 * 3 = 109.
    const size_t control = 13 + 96;
    ASSERT_GT(gif.bytes.size(), control + 8);
    // In order: extension introducer, control label, a length of 4, flags with only the
    // transparency bit set, two bytes of delay, the index, and the terminator.
    EXPECT_EQ(std::vector<uint8_t>(gif.bytes.begin() + control, gif.bytes.begin() + control + 8),
              (std::vector<uint8_t>{0x21, 0xF9, 4, 0x01, 0, 0, 16, 0}))
        << "transparent index 16, no delay, no disposal, before the image";
    EXPECT_TRUE(gif.has_control);
    EXPECT_EQ(gif.transparent_index, 16);
    // The offset comes from the decoder, since the extension moves the image data. Indices 0 to 16
    // are 17 values, one too many for 4 bits, hence 5 bits and a table of 32.
    EXPECT_EQ(gif.bytes[gif.image_data], 5) << "LZW minimum code size of a 32-entry table";
    ASSERT_EQ(gif.palette.size(), 32u);
    for (size_t i = 0; i < 32; ++i) {
      const Rgb expected = i < 16 ? c.icon.palette[i] : Rgb{0, 0, 0};
      EXPECT_EQ(gif.palette[i].red, expected.red) << i;
      EXPECT_EQ(gif.palette[i].green, expected.green) << i;
      EXPECT_EQ(gif.palette[i].blue, expected.blue) << i;
    }
    EXPECT_EQ(gif.pixels, expected_pixels(c.icon, c.settings));
    EXPECT_EQ(gif.comments, std::vector<std::string>{kComment});
  }
}

TEST(ConvertIcon, EndsWithTheCommentAsOneSubBlockAndTheTrailer) {
  TempDir dir;
  write_file(dir.file("a.ico"), icon_bytes(make_icon(16)));
  convert_with(Settings{}, dir.file("a.ico"));
  std::vector<uint8_t> bytes = read_file(dir.file("a.GIF"));
  // The length must fit one byte: a comment of more than 255 bytes would need several sub-blocks,
  // and the cast here would cut its size.
  std::vector<uint8_t> tail = {0x21, 0xFE, static_cast<uint8_t>(kComment.size())};
  tail.insert(tail.end(), kComment.begin(), kComment.end());
  tail.insert(tail.end(), {0x00, 0x3B});
  // Stops the test before the subtraction below could reach back past the start of a short file.
  ASSERT_GT(bytes.size(), tail.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<long>(tail.size()), bytes.end()), tail);
}

TEST(ConvertIcon, GivesTheSameBytesOnEveryRun) {
  TempDir dir;
  write_file(dir.file("a.ico"), icon_bytes(with_mask(make_icon(64))));
  convert_with(settings_of(5, 3, 2, 1), dir.file("a.ico"));
  // Read before the second conversion, which writes to the same path.
  std::vector<uint8_t> first = read_file(dir.file("a.GIF"));
  convert_with(settings_of(5, 3, 2, 1), dir.file("a.ico"));
  EXPECT_EQ(read_file(dir.file("a.GIF")), first);
}

TEST(ConvertIcon, DumpsThePaletteOnTheReportLine) {
  TempDir dir;
  IconFixture icon = make_icon(16);
  write_file(dir.file("a.ico"), icon_bytes(icon));
  Settings dump;
  dump.dump_palette = true;
  Console console = convert_with(dump, dir.file("a.ico"));
  std::string expected = dir.file("a.ico") + ":\n";
  for (int i = 0; i < 16; ++i) {
    char line[64];
    const Rgb &e = icon.palette[static_cast<size_t>(i)];
    // The last colour has no line break, so " => " and the GIF's name follow on the line of index
    // 15.
    std::snprintf(line, sizeof line, " [%02d] r=%03d g=%03d b=%03d%s", i, e.red, e.green, e.blue,
                  i < 15 ? "\n" : "");
    expected += line;
  }
  expected += " => " + dir.file("a.GIF") + "\n";
  EXPECT_EQ(console.out, expected);
}

TEST(ConvertIcon, SaysNothingAboutAFileThatCannotBeOpened) {
  TempDir dir;
  std::vector<std::string> names = not_regular_files(dir);
  names.push_back(dir.file("missing.ico"));
  // A pattern that gets as far as convert_icon meets the same silence as a missing file.
  names.push_back(dir.file("*.ico"));
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    Console console = convert_with(Settings{}, name);
    EXPECT_EQ(console.out, "");
    EXPECT_EQ(console.err, "");
  }
  EXPECT_FALSE(file_exists(dir.file("fifo.GIF")));
  EXPECT_FALSE(file_exists(dir.file("dir.GIF")));
}

TEST(ConvertIcon, RefusedHeaderGivesAnIcoReadErrorAndNoGif) {
  TempDir dir;
  std::vector<uint8_t> bytes = icon_bytes(make_icon(32));
  // One field of a good icon is changed, so nothing but the 8 bits per pixel can be the cause of
  // the refusal.
  put_u16(bytes, icon_field::kBitsPerPixel, 8);
  write_file(dir.file("bad.ico"), bytes);
  for (bool dump : {false, true}) {
    Settings s;
    s.dump_palette = dump;
    Console console = convert_with(s, dir.file("bad.ico"));
    // With the dump on, the name and its colon are already out when the header is refused, but no
    // palette line is. No GIF exists either way, so the refusal comes before the output is
    // created.
    EXPECT_EQ(console.out, dir.file("bad.ico") + (dump ? ":\n" : "") + kIcoError);
    EXPECT_FALSE(file_exists(dir.file("bad.GIF")));
  }
}

TEST(ConvertIcon, ShortRowsGiveAnIcoReadErrorAfterTheGifWasStarted) {
  struct Case {
    const char *name;
    std::vector<uint8_t> bytes;
    Settings settings;
  };
  IconFixture no_mask = make_icon(32);
  no_mask.with_mask_rows = false;
  std::vector<uint8_t> short_colour = icon_bytes(make_icon(32));
  // A row of 32 pixels at 4 bits is 16 bytes, so 32 rows need 512. The 100 bytes left hold six
  // whole rows and 4 bytes of the seventh, which makes the read fail in the middle of the picture.
  short_colour.resize(icon_field::kRows + 100);
  const Case cases[] = {
      {"colour rows cut", short_colour, settings_of(2)},
      {"no mask rows, transparency on", icon_bytes(no_mask), settings_of(1, 0, -1, 0)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("cut.ico"), c.bytes);
    Console console = convert_with(c.settings, dir.file("cut.ico"));
    EXPECT_EQ(console.out, dir.file("cut.ico") + kIcoError);
    // The unfinished GIF stays on disk, but it is closed in the regular way: it has its signature
    // and ends with the trailer.
    std::vector<uint8_t> left = read_file(dir.file("cut.GIF"));
    ASSERT_GE(left.size(), 6u);
    EXPECT_EQ(std::string(left.begin(), left.begin() + 6), "GIF87a");
    EXPECT_EQ(left.back(), 0x3B);
  }
  // Without transparency the missing mask rows are never looked for.
  TempDir dir;
  write_file(dir.file("nomask.ico"), icon_bytes(no_mask));
  Console console = convert_with(settings_of(1), dir.file("nomask.ico"));
  EXPECT_EQ(console.out, dir.file("nomask.ico") + " => " + dir.file("nomask.GIF") + "\n");
}

TEST(ConvertIcon, ADirectoryInThePlaceOfTheGifIsError1) {
  TempDir dir;
  write_file(dir.file("a.ico"), icon_bytes(make_icon(16)));
  // A folder of that name cannot be opened for writing, whoever runs the test, which a read-only
  // file would not ensure for root.
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("a.GIF")));
  Console console = convert_with(Settings{}, dir.file("a.ico"));
  EXPECT_EQ(console.out, dir.file("a.ico") + kGifError1);
  EXPECT_EQ(console.err, "Failed to open given file");

  Settings dump;
  dump.dump_palette = true;
  console = convert_with(dump, dir.file("a.ico"));
  // The colon is printed before the GIF is opened and the palette after, so the error follows with
  // none of the 16 colour lines.
  EXPECT_EQ(console.out, dir.file("a.ico") + ":\n => [GIF error (code 1): ]\n\n");
}

TEST(ConvertIcon, NeverDestroysTheIconItself) {
  struct Case {
    const char *name;
    // Returns the name to convert, or "" where the system cannot make the case.
    std::function<std::string(const TempDir &)> make;
  };
  const std::vector<uint8_t> bytes = icon_bytes(make_icon(32));
  // Three ways in which the GIF's path leads to the icon's own data. Opening it for output would
  // empty the icon, so the conversion has to end with error 1 and leave the bytes as they were.
  const Case cases[] = {
      {"icon stored as .GIF",
       [&](const TempDir &d) {
         write_file(d.file("x.GIF"), bytes);
         return d.file("x.GIF");
       }},
      {"hard link",
       [&](const TempDir &d) {
         write_file(d.file("x.ico"), bytes);
         std::filesystem::create_hard_link(d.file("x.ico"), d.file("x.GIF"));
         return d.file("x.ico");
       }},
      {"symbolic link",
       [&](const TempDir &d) {
         write_file(d.file("x.ico"), bytes);
         std::error_code unsupported;  // MinGW's library makes none
         // The target is relative, and a link's target is looked up from the folder that holds the
         // link, so it finds x.ico whatever the current folder is.
         std::filesystem::create_symlink("x.ico", d.file("x.GIF"), unsupported);
         return unsupported ? std::string() : d.file("x.ico");
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string name = c.make(dir);
    if (name.empty()) {
      continue;
    }
    Console console = convert_with(Settings{}, name);
    EXPECT_EQ(console.out, name + kGifError1);
    EXPECT_EQ(read_file(name), bytes);
  }
}

// An icon, a cursor or a program (the files -a reads) in the GIF's place stays as it is;
// anything else there is an old GIF to replace, however short.
TEST(ConvertIcon, NeverWritesOverAnIconACursorOrAProgram) {
  struct Case {
    const char *name;
    std::string bytes;
    bool kept;
  };
  const std::vector<uint8_t> other_icon = icon_bytes(make_icon(16));
  // Strings with zero bytes are given their length, or they would end at the first zero. The cases
  // stand on both sides of each limit: two bytes are enough for MZ, an icon or cursor needs all
  // four, and of the types 1, 2 and 3 only the first two are kept.
  const Case cases[] = {
      {"another icon", std::string(other_icon.begin(), other_icon.end()), true},
      {"an icon's first four bytes", std::string("\0\0\1\0", 4), true},
      {"a program", std::string("MZ\x90\0\3\0\0\0", 8), true},
      {"MZ alone", "MZ", true},
      {"an old GIF", std::string("GIF87a\x10\0\x10\0", 10), false},
      {"an empty file", "", false},
      {"one byte", "M", false},
      {"three bytes of an icon's start", std::string("\0\0\1", 3), false},
      {"ZM", std::string("ZM\x90\0", 4), false},
      {"a cursor's start", std::string("\0\0\2\0", 4), true},
      {"type 3", std::string("\0\0\3\0", 4), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("a.ico"), icon_bytes(make_icon(32)));
    write_file(dir.file("a.GIF"), std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
    Console console = convert_with(Settings{}, dir.file("a.ico"));
    if (c.kept) {
      // A file that is kept gives the same report as one that cannot be opened.
      EXPECT_EQ(console.out, dir.file("a.ico") + kGifError1);
      EXPECT_EQ(read_file(dir.file("a.GIF")), std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
    } else {
      EXPECT_EQ(console.out, dir.file("a.ico") + " => " + dir.file("a.GIF") + "\n");
      EXPECT_TRUE(decode_gif(dir.file("a.GIF")).ok);
    }
  }
}

// A file's mode and a limit on the size of files are POSIX's.
#ifndef _WIN32
TEST(ConvertIcon, ReplacesAnOldGifAndCreatesFilesWithTheUsualMode) {
  TempDir dir;
  write_file(dir.file("a.ico"), icon_bytes(make_icon(16)));
  // Far longer than the new GIF, so that any part of the old file left behind would show in the
  // size checked below.
  write_file(dir.file("a.GIF"), std::vector<uint8_t>(100000, 'x'));
  mode_t old_mask = umask(027);
  convert_with(Settings{}, dir.file("a.ico"));
  write_file(dir.file("b.ico"), icon_bytes(make_icon(16)));
  convert_with(Settings{}, dir.file("b.ico"));
  // The mask belongs to the whole process, so it is put back before any check can leave the test
  // early.
  umask(old_mask);
  EXPECT_TRUE(decode_gif(dir.file("a.GIF")).ok);
  EXPECT_LT(read_file(dir.file("a.GIF")).size(), 1000u);
  struct stat status;
  ASSERT_EQ(stat(dir.file("b.GIF").c_str(), &status), 0);
  // Files are created with 0666 less the mask: 0666 without 027 is 0640. b.GIF did not exist
  // before, so its mode comes from its creation.
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// Converts in a child process whose files may not grow past limit bytes; returns its console.
Console convert_under_size_limit(const std::string &path, const Settings &chosen, rlim_t limit) {
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) {
    return Console{};
  }
  // The limit, the ignored signal and the redirected output are set in a child, so they end with
  // it and do not touch the other tests.
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // By default this signal kills a process that writes past the limit. Ignored, it lets the
    // write fail with an error, as on a full disk, which the converter can then report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit size = {limit, limit};
    // The limit is on regular files, not on pipes, so the report still gets through.
    setrlimit(RLIMIT_FSIZE, &size);
    forget_run_gifs();
    convert_icon(chosen, path.c_str());
    // Output to a pipe is buffered and _exit does not flush it, so the report would be lost
    // without this.
    std::fflush(stdout);
    // Leaves without destructors or exit handlers: the child has copies of the parent's objects,
    // and returning from here would run the remaining tests a second time.
    _exit(0);
  }
  // While the parent holds a write end open, its reads would not come to an end of file, even
  // after the child has gone.
  close(out[1]);
  close(err[1]);
  auto drain = [](int fd) {
    std::string text = read_all(fd);
    close(fd);
    return text;
  };
  // Braces evaluate from left to right, so standard output is drained first while the short error
  // text waits in its pipe. Both come before waitpid, as a child blocked on a full pipe would not
  // end.
  Console console{drain(out[0]), drain(err[0])};
  waitpid(child, nullptr, 0);
  return console;
}

TEST(ConvertIcon, AFullDiskIsError8DuringTheLinesAnd9AtClose) {
  TempDir dir;
  write_file(dir.file("big.ico"), icon_bytes(make_icon(64)));
  // 64 pixels at 16 make a picture of 1024 by 1024, far more than 5000 bytes can hold, so the
  // failure comes while lines are still being written.
  Console lines = convert_under_size_limit(dir.file("big.ico"), settings_of(16), 5000);
  EXPECT_EQ(lines.out, dir.file("big.ico") + " => [GIF error (code 8): ]\n\n");
  EXPECT_EQ(lines.err, "Write failed (disk full?)");

  write_file(dir.file("small.ico"), icon_bytes(make_icon(16)));
  // Fifty bytes do not even hold the header and table, 13 + 48 = 61, yet so small a GIF fails only
  // at close, when its buffered bytes are written out.
  Console close = convert_under_size_limit(dir.file("small.ico"), settings_of(1), 50);
  EXPECT_EQ(close.out, dir.file("small.ico") + " => [GIF error (code 9): ]\n\n");
  EXPECT_EQ(close.err, "Failed to close given file");
}
#endif

TEST(ReportGifError, NamesEveryCodeOfGiflib) {
  struct Case {
    int code;
    const char *text;
  };
  // Codes 1 to 10 are for writing and 101 to 113 for reading. The last five cases lie just outside
  // those ranges and get a text with the number in it, minus sign included.
  const Case cases[] = {
      {1, "Failed to open given file"},
      {2, "Failed to Write to given file"},
      {3, "Screen Descriptor already been set"},
      {4, "Image Descriptor is still active"},
      {5, "Neither Global Nor Local color map"},
      {6, "#Pixels bigger than Width * Height"},
      {7, "Fail to allocate required memory"},
      {8, "Write failed (disk full?)"},
      {9, "Failed to close given file"},
      {10, "Given file was not opened for write"},
      {101, "Failed to open given file"},
      {102, "Failed to Read from given file"},
      {103, "Given file is NOT GIF file"},
      {104, "No Screen Descriptor detected"},
      {105, "No Image Descriptor detected"},
      {106, "Neither Global Nor Local color map"},
      {107, "Wrong record type detected"},
      {108, "#Pixels bigger than Width * Height"},
      {109, "Fail to allocate required memory"},
      {110, "Failed to close given file"},
      {111, "Given file was not opened for read"},
      {112, "Image is defective, decoding aborted"},
      {113, "Image EOF detected, before image complete"},
      {0, "{undefined error 0}"},
      {11, "{undefined error 11}"},
      {100, "{undefined error 100}"},
      {114, "{undefined error 114}"},
      {-1, "{undefined error -1}"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    Console console = capture_console([&] { report_gif_error(c.code); });
    EXPECT_EQ(console.err, c.text);
    EXPECT_EQ(console.out, "");
  }
}

TEST(ProcessArguments, ConvertsEachFileWithTheSwitchesBeforeIt) {
  TempDir dir;
  for (const char *name : {"a.ico", "b.ico", "c.ico"}) {
    write_file(dir.file(name), icon_bytes(make_icon(16)));
  }
  // Switches add up from left to right: a.ico comes before them and keeps the defaults, b.ico gets
  // both -m2 and -b3, so it is 16 * 2 = 32 wide on background 3. After -x nothing more is
  // converted, and c.ico gets neither a line nor a GIF.
  Console console = run_arguments(
      {"korvane", dir.file("a.ico"), "-m2", "-b3", dir.file("b.ico"), "-x", dir.file("c.ico")});
  EXPECT_EQ(console.out, dir.file("a.ico") + " => " + dir.file("a.GIF") + "\n" + dir.file("b.ico") +
                             " => " + dir.file("b.GIF") + "\n");
  DecodedGif a = decode_gif(dir.file("a.GIF"));
  DecodedGif b = decode_gif(dir.file("b.GIF"));
  EXPECT_EQ(a.width, 16);
  EXPECT_EQ(a.background, 0);
  EXPECT_EQ(b.width, 32);
  EXPECT_EQ(b.background, 3);
  EXPECT_FALSE(file_exists(dir.file("c.GIF")));
}

}  // namespace
