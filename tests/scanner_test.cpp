/*
 * Checks how scan_next splits an argument vector into switches, file names, an unknown-switch
 * answer and the end. scan_all turns one whole scan into short strings, so that a table of cases
 * can compare it at once. What lasts between calls sits in the global scanner, so a scan starts by
 * assigning a fresh ScannerState, then sets the options it needs, and only then calls scan_next.
 * The later tests call scan_next themselves, to mark found names, to go past the end or to count
 * the answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/scanner.h"
#include "cli/switches.h"

namespace {

// What scan_next returned, with its value: "m=3", "m" (no value), "file:a.ico", "?", "end".
std::vector<std::string> scan_all(std::vector<const char *> args, bool slash_begins_paths) {
  // The scan skips the first argument as the program's name; without one in front, the first
  // argument of the case would be lost.
  args.insert(args.begin(), "korvane");
  scanner = ScannerState{};
  scanner.slash_begins_paths = slash_begins_paths;
  std::vector<std::string> seen;
  char *const *argv = const_cast<char *const *>(args.data());
  const int argc = static_cast<int>(args.size());
  for (;;) {
    const char *value = nullptr;
    ScanResult result = scan_next(argc, argv, kSwitchLetters, &value);
    if (result == kScanEnd) {
      seen.push_back("end");
      return seen;
    }
    if (result == kScanFileName) {
      seen.push_back(std::string("file:") + value);
    } else if (result == kScanUnknown) {
      // An unknown switch carries no value and ends the list without "end": "a.ico", "-x", "b.ico"
      // gives "file:a.ico", "?".
      EXPECT_EQ(value, nullptr);
      seen.push_back("?");
      return seen;
    } else {
      // The result is the character code of the letter as typed, so "-M3" gives "M=3" and "/m3"
      // gives "m=3". A null value, as for "-d", leaves the letter alone.
      seen.push_back(std::string(1, static_cast<char>(result)) +
                     (value ? std::string("=") + value : ""));
    }
  }
}

struct ScanCase {
  const char *name;
  std::vector<const char *> args;
  std::vector<std::string> expected;
  bool slash_begins_paths = true;  // the rule of POSIX systems; false: Windows'
};

TEST(ScanNext, ReturnsSwitchesAndFilesInOrder) {
  const ScanCase cases[] = {
      {"nothing", {}, {"end"}},
      {"files and switches", {"a.ico", "-m2", "b.ico"}, {"file:a.ico", "m=2", "file:b.ico", "end"}},
      {"slash and capitals", {"/m3", "-M3", "/B4"}, {"m=3", "M=3", "B=4", "end"}},
      {"switch without value", {"-m", "-d"}, {"m", "d", "end"}},
      {"value keeps everything after the letter", {"-c-5x/y"}, {"c=-5x/y", "end"}},
      {"unknown letter ends the scan", {"a.ico", "-x", "b.ico"}, {"file:a.ico", "?"}},
      {"question mark is not a switch letter", {"-?"}, {"?"}},
      {"lone dash", {"-"}, {"?"}},
      {"lone slash", {"/", "a.ico"}, {"?"}},
      {"a slash starts a switch", {"/tmp", "/x.ico"}, {"t=mp", "?"}},
      {"a path with a second slash is a file name",
       {"/tmp/a.ico", "//"},
       {"file:/tmp/a.ico", "file://", "end"}},
      {"a pattern nobody expanded is a file name", {"*.ico"}, {"file:*.ico", "end"}},
      {"on Windows a slash starts a switch wherever a second one stands",
       {"/dd/x.ico", "/m3/", "a.ico", "/tmp/a.ico"},
       {"d=d/x.ico", "m=3/", "file:a.ico", "t=mp/a.ico", "end"},
       false},
      {"on Windows a lone slash or one with a slash after it is an unknown switch",
       {"//", "a.ico"},
       {"?"},
       false},
      {"every switch letter",
       {"-b1", "-c2", "-d", "-m4", "-t5", "-D", "-T6"},
       {"b=1", "c=2", "d", "m=4", "t=5", "D", "T=6", "end"}},
  };
  for (const ScanCase &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scan_all(c.args, c.slash_begins_paths), c.expected);
  }
}

// Names that the program's own expansion of a pattern found on disk are file names, whatever
// they start with; what was typed keeps its meaning.
TEST(ScanNext, TakesNamesFoundOnDiskAsFileNames) {
  std::vector<const char *> args = {"korvane", "-m2",   "@zz.ico", "-m16 x.ico", "-x.ico",
                                    "/t1",     "z.ico", "-m3",     "@zz.ico",    "-x.ico"};
  // One flag for each argument, the program's name included, so both lists must stay in step:
  // found[2] marks the first "@zz.ico", found[8] the second, typed one.
  const bool found[] = {false, false, true, true, true, true, true, false, false, false};
  char *const *argv = const_cast<char *const *>(args.data());
  scanner = ScannerState{};
  scanner.found_names = found;
  std::vector<std::string> seen;
  const char *value = nullptr;
  for (ScanResult r;
       (r = scan_next(static_cast<int>(args.size()), argv, kSwitchLetters, &value)) != kScanEnd &&
       r != kScanUnknown;) {
    // Joining value needs it to be non-null, so the switches reached here have a number after the
    // letter.
    seen.push_back(r == kScanFileName ? std::string("file:") + value
                                      : std::string(1, static_cast<char>(r)) + "=" + value);
  }
  const std::vector<std::string> expected = {
      // then the typed "@zz.ico" is a response file again, one that cannot be read: the end
      "m=2", "file:@zz.ico", "file:-m16 x.ico", "file:-x.ico", "file:/t1", "file:z.ico", "m=3"};
  EXPECT_EQ(seen, expected);
  // found_names points at a local array, so the state is replaced before that array ends with the
  // test.
  scanner = ScannerState{};
}

TEST(ScanNext, KeepsAnsweringEndOnceTheArgumentsAreUsedUp) {
  std::vector<const char *> args = {"korvane", "a.ico"};
  char *const *argv = const_cast<char *const *>(args.data());
  scanner = ScannerState{};
  const char *value = nullptr;
  EXPECT_EQ(scan_next(2, argv, kSwitchLetters, &value), kScanFileName);
  // Each further call gives the end again and sets value back to null, though it pointed at
  // "a.ico" before.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(scan_next(2, argv, kSwitchLetters, &value), kScanEnd);
    EXPECT_EQ(value, nullptr);
  }
}

TEST(ScanNext, WalksPastThe16BitLimitOfArguments) {
  // 70000 is above 32767 and 65535, so a position kept in 16 bits, signed or not, would wrap
  // before the end.
  std::vector<const char *> args(70000, "x.ico");
  args[0] = "korvane";
  args[40000] = "-m5";
  char *const *argv = const_cast<char *const *>(args.data());
  scanner = ScannerState{};
  int files = 0;
  int switches = 0;
  const char *value = nullptr;
  for (ScanResult r; (r = scan_next(70000, argv, kSwitchLetters, &value)) != kScanEnd;) {
    r == kScanFileName ? ++files : ++switches;
  }
  // All 70000 arguments less the program's name and the one switch.
  EXPECT_EQ(files, 69998);
  EXPECT_EQ(switches, 1);
}

}  // namespace
