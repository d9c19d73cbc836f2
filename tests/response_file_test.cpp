/*
 * Checks how switches kept in @ response files reach the icons named after them, in byte texts and
 * in UTF-16. The table tests write response files and two icons into a temporary folder, run the
 * program's argument handling there, then decode the GIFs and compare them with pixels computed
 * from the expected settings. The later tests step scan_next directly, one result at a time, which
 * lets them change or delete a response file between two calls. The scanner keeps its place in a
 * global state, so a new scan must reset it first.
 */
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "cli/scanner.h"
#include "cli/settings.h"
#include "cli/switches.h"
#include "tests/icon_fixture.h"
#include "tests/test_support.h"

namespace {

struct ResponseFile {
  const char *name;
  // A std::string holds its own length, so NUL bytes can be part of the content; a literal
  // containing them must be given with its size.
  std::string bytes;
};

// An icon the run must have converted with these settings, or (no settings) left alone.
struct Converted {
  const char *icon;
  std::optional<Settings> settings;
};

struct ResponseCase {
  const char *name;
  std::vector<ResponseFile> files;
  std::vector<const char *> args;  // "@x" names response file x, "a.ico" names icon a
  std::vector<Converted> expected;
};

// Used both to write the icons and to compute the expected pixels, so it must return the same icon
// on each call.
IconFixture test_icon() {
  IconFixture icon = make_icon(16);
  for (size_t i = 0; i < icon.pixels.size(); ++i) {
    // Sets the mask at pixels 0, 5, 10 and so on. As 16 is not a multiple of 5, the pattern shifts
    // from row to row: columns 0, 5, 10 and 15, then 4, 9 and 14.
    icon.mask.push_back(static_cast<uint8_t>(i % 5 == 0));
  }
  return icon;
}

// Runs the arguments with the names of response files and icons made paths in dir.
std::string run_in(const TempDir &dir, const std::vector<const char *> &args) {
  std::vector<std::string> full = {"korvane"};
  for (const char *arg : args) {
    std::string text = arg;
    // "@opts" becomes "@" plus the path of opts, while a bare "@" fails the size test and goes
    // through unchanged, which the case about naming no file needs. Only arguments are rewritten:
    // an icon name inside a response file stays as written.
    full.push_back(text.size() > 1 && text[0] == '@'        ? "@" + dir.file(text.substr(1))
                   : text.find(".ico") != std::string::npos ? dir.file(text)
                                                            : text);
  }
  return run_arguments(full).out;
}

// Returns void because ASSERT_TRUE leaves the function with a plain return; a failure there ends
// the check of this icon only, and the caller goes on to the next.
void check_conversion(const TempDir &dir, const Converted &expected, const std::string &out) {
  SCOPED_TRACE(expected.icon);
  // "a.ico" gives the base "a", so the GIF looked for is a.GIF in the same folder.
  std::string base = std::string(expected.icon).substr(0, std::string(expected.icon).find('.'));
  std::string gif_name = dir.file(base + ".GIF");
  if (!expected.settings) {
    EXPECT_FALSE(file_exists(gif_name));
    return;
  }
  const Settings &s = *expected.settings;
  DecodedGif gif = decode_gif(gif_name);
  ASSERT_TRUE(gif.ok);
  EXPECT_EQ(gif.width, 16 * s.magnification);
  // Byte 11 of a GIF is the background colour index, after the 6-byte signature, two 2-byte sizes
  // and the flags byte. The assertion on gif.ok has to come before this read.
  EXPECT_EQ(gif.bytes[11], s.background);
  EXPECT_EQ(gif.pixels, expected_pixels(test_icon(), s));
  // The path is part of the searched text, so a palette printed for another icon does not count
  // for this one.
  bool dumped = out.find(dir.file(expected.icon) + ":\n [00]") != std::string::npos;
  EXPECT_EQ(dumped, s.dump_palette);
}

const std::string kLong127(127, '7');

// text as UTF-16 in either byte order, behind a byte-order mark when mark is set.
enum class Mark { kNone, kMark };
std::string utf16(const std::u16string &text, bool big_endian, Mark mark) {
  // The mark is added as an ordinary unit before the split into bytes, so it follows the chosen
  // order: FF FE for little-endian, FE FF for big-endian.
  std::u16string units = mark == Mark::kMark ? u"\uFEFF" + text : text;
  std::string bytes;
  for (char16_t unit : units) {
    char low = static_cast<char>(unit & 0xFF);
    char high = static_cast<char>(unit >> 8);
    // For example '-' is unit 0x002D and comes out as 2D 00 in little-endian and 00 2D in
    // big-endian.
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}
std::string utf16le(const std::u16string &text, Mark mark = Mark::kMark) {
  return utf16(text, false, mark);
}
std::string utf16be(const std::u16string &text, Mark mark = Mark::kMark) {
  return utf16(text, true, mark);
}

// Taking the array by reference lets N be deduced, so a table can grow without a count to update.
template <size_t N>
void run_response_cases(const ResponseCase (&cases)[N]) {
  for (const ResponseCase &c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each case, so a GIF made by one case cannot satisfy or break the next one.
    TempDir dir;
    write_file(dir.file("a.ico"), icon_bytes(test_icon()));
    write_file(dir.file("b.ico"), icon_bytes(test_icon()));
    for (const ResponseFile &file : c.files) {
      write_file(dir.file(file.name), std::vector<uint8_t>(file.bytes.begin(), file.bytes.end()));
    }
    std::string out = run_in(dir, c.args);
    for (const Converted &expected : c.expected) {
      check_conversion(dir, expected, out);
    }
  }
}

// settings_of takes the values of -m, -b, -c and -t in that order, then whether -d was given; -1
// for -c or -t means the switch was absent. An icon without settings comes after the point where
// the run ended, while an icon named before that point is still converted.
TEST(ResponseFiles, SetTheSwitchesForTheIconsNamedAfterThem) {
  // Some values worked through: "-b1\r2" loses its carriage return and gives 12; "-m3~x" counts as
  // 3 and "-b!2" as 0. With 127 zeros and a 9, the 9 is cut off, the value is 0 and the
  // magnification becomes 1. The literal with "\x1a" before a 4 is split in two because the escape
  // would otherwise take the 4 as another hex digit.
  const ResponseCase cases[] = {
      {"@opts then a file",
       {{"opts", "-m2 -d\n"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(2, 0, -1, -1, true)}}},
      {"the switches apply only after the @ argument",
       {{"opts", "-m3\n"}},
       {"a.ico", "@opts", "b.ico"},
       {{"a.ico", settings_of(1)}, {"b.ico", settings_of(3)}}},
      {"a final switch without a line end",
       {{"opts", "-b1\n-m3"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(3, 1)}}},
      {"-m 3: an empty value, then a token that is no switch",
       {{"opts", "-m 3"}},
       {"-m5", "@opts", "a.ico"},
       {{"a.ico", std::nullopt}}},
      {"empty values set 1, 0, 0 and 0",
       {{"opts", "-m\n-b\n-c\n-t"}},
       {"-m5", "-b4", "@opts", "a.ico"},
       {{"a.ico", settings_of(1, 0, 0, 0)}}},
      {"CR LF line ends with empty lines",
       {{"opts", "-m4\r\n\r\n-b2\r\n\r\n-t1\r\n"}},
       {"@opts", "a.ico", "b.ico"},
       {{"a.ico", settings_of(4, 2, -1, 1)}, {"b.ico", settings_of(4, 2, -1, 1)}}},
      {"a carriage return inside a token is dropped",
       {{"opts", "-b1\r2 -m\r\r2"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(2, 12)}}},
      {"Ctrl-Z ends the file",
       {{"opts", "-m2\x1a-b5"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(2)}}},
      {"Ctrl-Z ends a value",
       {{"opts",
         "-b3\x1a"
         "4 -m9"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(1, 3)}}},
      {"! and ~, the ends of the printable range, belong to a value",
       {{"opts", "-m3~x -b!2 -c4"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(3, 0, 4)}}},
      {"slashes, capitals and other separators",
       {{"opts", "/M2\t/B3\xff-c4\x7f-T5\x01"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(2, 3, 4, 5)}}},
      {"@ alone names no file",
       {},
       {"a.ico", "@", "b.ico"},
       {{"a.ico", settings_of(1)}, {"b.ico", std::nullopt}}},
      {"two @ arguments in a row",
       {{"one", "-m2"}, {"two", "-b3\n"}},
       {"@one", "@two", "a.ico"},
       {{"a.ico", settings_of(2, 3)}}},
      {"the same file twice, each from its start",
       {{"opts", "-m2 -b1"}},
       {"@opts", "a.ico", "-m5", "@opts", "b.ico"},
       {{"a.ico", settings_of(2, 1)}, {"b.ico", settings_of(2, 1)}}},
      {"a lone - at the end after switches is ignored",
       {{"opts", "-m2 -"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(2)}}},
      {"a lone / alone: no switch, the argument is a file name",
       {{"opts", " /"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(1)}}},
      {"an empty file", {{"opts", ""}}, {"@opts", "a.ico"}, {{"a.ico", settings_of(1)}}},
      {"a file name in a response file ends the run",
       {{"opts", "-m2 a.ico -b3"}},
       {"@opts", "a.ico"},
       {{"a.ico", std::nullopt}}},
      {"an unknown letter ends the run",
       {{"opts", "-m2 -x"}},
       {"@opts", "a.ico"},
       {{"a.ico", std::nullopt}}},
      {"a NUL between switches separates them",
       {{"opts", std::string("-m2 \0\0-b3", 9)}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(2, 3)}}},
      {"a NUL after the dash is a separator, no letter: the run ends",
       {{"opts", std::string("-m2 -\0m3", 8)}},
       {"@opts", "a.ico"},
       {{"a.ico", std::nullopt}}},
      {"a dash before a separator ends the run",
       {{"opts", "- m2"}},
       {"@opts", "a.ico"},
       {{"a.ico", std::nullopt}}},
      {"a missing file ends the run",
       {},
       {"a.ico", "@missing", "b.ico"},
       {{"a.ico", settings_of(1)}, {"b.ico", std::nullopt}}},
      {"a value of 127 characters fits",
       {{"opts", "-m" + std::string(126, '0') + "2 -b3"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(2, 3)}}},
      {"a longer value is cut to 127 and the next switch still found",
       {{"opts", "-m" + std::string(127, '0') + "9 -b3"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(1, 3)}}},
  };
  run_response_cases(cases);
}

// Notepad's "Unicode" is UTF-16LE behind a mark; a mark followed by a switch makes a file
// UTF-16, and everything else is read byte by byte as before.
TEST(ResponseFiles, WithAUtf16MarkAndASwitchAreReadAsUtf16) {
  // Mixes both switch signs and CR LF line ends. The 0 for -t differs from the -1 expected for the
  // absent -c, so a lost last switch would show.
  const std::u16string opts = u"-m4 -b2\r\n/t0\r\n";
  // Without a mark, '-' in either byte order is followed by a NUL byte, which ends the run. FF FE
  // before "-m4" in bytes would make the first unit 0x6D2D, no switch, so the file is read as
  // bytes. U+0133 and U+2D34 have the low bytes of '3' and '4'; as separators they leave -m and /c
  // empty, giving 1 and 0.
  const ResponseCase cases[] = {
      {"UTF-16LE with a mark",
       {{"opts", utf16le(opts)}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(4, 2, -1, 0)}}},
      {"UTF-16BE with a mark",
       {{"opts", utf16be(opts)}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(4, 2, -1, 0)}}},
      {"UTF-16BE whose first switch is written with /",
       {{"opts", utf16be(u"/m3")}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(3)}}},
      {"UTF-16LE without a mark: the NUL after the dash ends the run",
       {{"opts", utf16le(opts, Mark::kNone)}},
       {"@opts", "a.ico"},
       {{"a.ico", std::nullopt}}},
      {"UTF-16BE without a mark: the same",
       {{"opts", utf16be(opts, Mark::kNone)}},
       {"@opts", "a.ico"},
       {{"a.ico", std::nullopt}}},
      {"UTF-8 with a mark: its bytes are separators",
       {{"opts", "\xEF\xBB\xBF-m4 -b2 /t0"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(4, 2, -1, 0)}}},
      {"UTF-8 without a mark",
       {{"opts", "-m4 -b2 /t0"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(4, 2, -1, 0)}}},
      {"a mark as bytes before a byte text: FF and FE are separators",
       {{"opts", "\xFF\xFE-m4"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(4)}}},
      {"FE before a byte text is a separator",
       {{"opts", "\xFE-m4"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(4)}}},
      {"a mark then a space is no UTF-16 text: read byte by byte, the run ends",
       {{"opts", utf16le(u" -m4")}},
       {"@opts", "a.ico"},
       {{"a.ico", std::nullopt}}},
      {"a unit from 127 up is a separator, whatever its low byte",
       {{"opts", utf16le(u"-m\u0133-b2 /c\u2D34")}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(1, 2, 0)}}},
      {"a unit that is Ctrl-Z ends the file",
       {{"opts", utf16be(u"-m2\x1A-b5")}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(2)}}},
      {"a carriage return inside a token is dropped",
       {{"opts", utf16le(u"-b1\r2 -m\r2")}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(2, 12)}}},
      {"a value is cut to 127 characters",
       {{"opts", utf16le(u"-m" + std::u16string(127, u'0') + u"9 -b3")}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(1, 3)}}},
      {"a lone last byte is no character",
       {{"opts", utf16le(u"-m3") + "-"}},
       {"@opts", "a.ico"},
       {{"a.ico", settings_of(3)}}},
      {"the same file twice, each from past its mark",
       {{"opts", utf16le(u"/m2 /b1")}},
       {"@opts", "a.ico", "-m5", "@opts", "b.ico"},
       {{"a.ico", settings_of(2, 1)}, {"b.ico", settings_of(2, 1)}}},
      {"a file name in it ends the run",
       {{"opts", utf16be(u"-m2 a.ico")}},
       {"@opts", "a.ico"},
       {{"a.ico", std::nullopt}}},
  };
  run_response_cases(cases);
}

// scan_next over the arguments; each result as text, as in the scanner's own tests.
struct Scan {
  std::vector<std::string> args;
  // Points into the strings of args, so args must not change once this is filled, and a copied
  // Scan would still point into the one it came from.
  std::vector<char *> argv;
  const char *value = nullptr;

  explicit Scan(std::vector<std::string> arguments) : args(std::move(arguments)) {
    // The program name takes index 0, as in a real argv. It must go in before the pointers are
    // taken, since the insertion moves the strings.
    args.insert(args.begin(), "korvane");
    for (std::string &arg : args) {
      argv.push_back(arg.data());
    }
    // The scanner is shared by the whole program, so starting a second Scan abandons the place of
    // the first; finish one before making the next.
    scanner = ScannerState{};
  }
  std::string next() {
    ScanResult r = scan_next(static_cast<int>(argv.size()), argv.data(), kSwitchLetters, &value);
    if (r == kScanEnd || r == kScanUnknown) {
      return r == kScanEnd ? "end" : "?";
    }
    if (r == kScanFileName) {
      return std::string("file:") + value;
    }
    // The result code is the switch letter itself: "-m2" gives "m=2", and "-d", with no value,
    // gives "d".
    return std::string(1, static_cast<char>(r)) +
           (value != nullptr ? std::string("=") + value : "");
  }
};

// Between calls only the position survives, not an open file, so each call meets the file as it is
// at that moment.
TEST(ResponseFiles, AreReopenedOnEveryCall) {
  TempDir dir;
  std::string opts = dir.file("opts");
  write_file(opts, std::vector<uint8_t>{'-', 'm', '2', ' ', '-', 'b', '3', ' ', '-', 'c', '1'});

  Scan deleted({"@" + opts, "x.ico"});
  EXPECT_EQ(deleted.next(), "m=2");
  std::filesystem::remove(opts);
  // Opening the file again fails, which is reported like an unknown switch; x.ico is not reached.
  EXPECT_EQ(deleted.next(), "?");

  write_file(opts, std::vector<uint8_t>{'-', 'm', '2', ' ', '-', 'b', '3', ' ', '-', 'c', '1'});
  Scan shrunk({"@" + opts, "x.ico"});
  EXPECT_EQ(shrunk.next(), "m=2");
  write_file(opts, std::vector<uint8_t>{'-', 'm'});  // now ends before the position
  // With nothing left past the position, the scan moves on to the next argument.
  EXPECT_EQ(shrunk.next(), "file:x.ico");
  EXPECT_EQ(shrunk.next(), "end");

  write_file(opts, std::vector<uint8_t>{'-', 'm', '2', ' ', '-', 'b', '3', ' ', '-', 'c', '1'});
  Scan changed({"@" + opts});
  EXPECT_EQ(changed.next(), "m=2");
  // The new text has the same "-m2" at its start, so the kept position leads straight to "-t999".
  write_file(opts, std::vector<uint8_t>{'-', 'm', '2', ' ', '-', 't', '9', '9', '9'});
  EXPECT_EQ(changed.next(), "t=999");
  EXPECT_EQ(changed.next(), "end");
}

TEST(ResponseFiles, OnlyRegularFilesAreRead) {
  TempDir dir;
  for (const std::string &name : not_regular_files(dir)) {
    SCOPED_TRACE(name);
    // The a.ico behind it tells refusal from skipping: a skipped name would give "file:a.ico"
    // instead of "?".
    Scan scan({"@" + name, "a.ico"});
    EXPECT_EQ(scan.next(), "?");
  }
}

TEST(ResponseFiles, AFileWithoutSwitchesIsHandedOnAsAFileName) {
  TempDir dir;
  // Only separators and a lone dash at the end, so no switch is found. The whole argument, with
  // its @, then comes back as a file name, and the scan still goes on to -d.
  write_file(dir.file("blank"), std::vector<uint8_t>{' ', '\r', '\n', '\t', '-'});
  Scan scan({"@" + dir.file("blank"), "-d"});
  EXPECT_EQ(scan.next(), "file:@" + dir.file("blank"));
  EXPECT_EQ(scan.next(), "d");
}

}  // namespace
