// Collections as they come from archives: names that share long prefixes, links, names that
// would drive a terminal. Every icon must be accounted for and nothing else touched.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "tests/icon_fixture.h"
#include "tests/numbered_icons.h"
#include "tests/pty_session.h"
#include "tests/test_support.h"

namespace {

std::vector<std::string> gifs_in(const TempDir &dir) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".GIF") == 0) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct CollectionCase {
  const char *name;
  std::vector<std::string> icons;  // made in this order, the n-th holding numbered_icon(n)
  std::vector<std::pair<std::string, std::string>> hard_links;  // {new name, icon}
  std::vector<std::string> arguments;
  std::vector<std::string> written;  // for each argument, the GIF it gets; "" for GIF error 1
  std::map<std::string, std::string> gifs;  // every GIF left: the icon whose image it holds
};

TEST(Collections, NoGifOfARunIsLostToAnotherIcon) {
  const CollectionCase cases[] = {
      {"long names that share a prefix, three of them",
       {"gcdef_10001.ico", "gcdef_10002.ico", "gcdef_10003.ico", "regedit_202.ico"},
       {},
       {"gcdef_10001.ico", "gcdef_10002.ico", "gcdef_10003.ico", "regedit_202.ico"},
       {"gcdef_10.GIF", "gcdef_10002.GIF", "gcdef_10003.GIF", "regedit_.GIF"},
       {{"gcdef_10.GIF", "gcdef_10001.ico"},
        {"gcdef_10002.GIF", "gcdef_10002.ico"},
        {"gcdef_10003.GIF", "gcdef_10003.ico"},
        {"regedit_.GIF", "regedit_202.ico"}}},
      {"a name of exactly 8 characters before longer ones",
       {"abcdefgh.ico", "abcdefghij.ico", "abcdefghik.ico"},
       {},
       {"abcdefgh.ico", "abcdefghij.ico", "abcdefghik.ico"},
       {"abcdefgh.GIF", "abcdefghij.GIF", "abcdefghik.GIF"},
       {{"abcdefgh.GIF", "abcdefgh.ico"},
        {"abcdefghij.GIF", "abcdefghij.ico"},
        {"abcdefghik.GIF", "abcdefghik.ico"}}},
      {"the 8-character name after a longer one has no name left",
       {"abcdefghij.ico", "abcdefgh.ico"},
       {},
       {"abcdefghij.ico", "abcdefgh.ico"},
       {"abcdefgh.GIF", ""},
       {{"abcdefgh.GIF", "abcdefghij.ico"}}},
      {"names in UTF-8 and in Latin-1 that share their first 8 characters",
       {"\xc3\x84rgerliche1.ico", "\xc3\x84rgerliche2.ico", "\xe4rgerliche1.ico",
        "\xe4rgerliche2.ico"},
       {},
       {"\xc3\x84rgerliche1.ico", "\xc3\x84rgerliche2.ico", "\xe4rgerliche1.ico",
        "\xe4rgerliche2.ico"},
       {"\xc3\x84rgerlic.GIF", "\xc3\x84rgerliche2.GIF", "\xe4rgerlic.GIF", "\xe4rgerliche2.GIF"},
       {{"\xc3\x84rgerlic.GIF", "\xc3\x84rgerliche1.ico"},
        {"\xc3\x84rgerliche2.GIF", "\xc3\x84rgerliche2.ico"},
        {"\xe4rgerlic.GIF", "\xe4rgerliche1.ico"},
        {"\xe4rgerliche2.GIF", "\xe4rgerliche2.ico"}}},
      {"x.ico, then x.ic and x.ICO",
       {"x.ico", "x.ic", "x.ICO"},
       {},
       {"x.ico", "x.ic", "x.ICO"},
       {"x.GIF", "", ""},
       {{"x.GIF", "x.ico"}}},
      {"the same icon named twice replaces its own GIF",
       {"longname_1.ico", "longname_2.ico"},
       {},
       {"longname_1.ico", "longname_2.ico", "longname_1.ico"},
       {"longname.GIF", "longname_2.GIF", "longname.GIF"},
       {{"longname.GIF", "longname_1.ico"}, {"longname_2.GIF", "longname_2.ico"}}},
      {"-w: whole names from the switch on",
       {"abcdefghij.ico", "abcdefghik.ico", "averylongname.ico"},
       {},
       {"abcdefghij.ico", "-w", "abcdefghik.ico", "averylongname.ico"},
       {"abcdefgh.GIF", "", "abcdefghik.GIF", "averylongname.GIF"},
       {{"abcdefgh.GIF", "abcdefghij.ico"},
        {"abcdefghik.GIF", "abcdefghik.ico"},
        {"averylongname.GIF", "averylongname.ico"}}},
      {"-w: a whole name another icon took is GIF error 1 at once",
       {"longname_1.ico", "longname_1.ic"},
       {},
       {"-w", "longname_1.ico", "longname_1.ic"},
       {"", "longname_1.GIF", ""},
       {{"longname_1.GIF", "longname_1.ico"}}},
      {"a hard link is the same icon",
       {"longname_1.ico"},
       {{"longname_2.ico", "longname_1.ico"}},
       {"longname_1.ico", "longname_2.ico"},
       {"longname.GIF", "longname.GIF"},
       {{"longname.GIF", "longname_1.ico"}}},
  };
  for (const CollectionCase &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::map<std::string, IconFixture> images;
    for (size_t i = 0; i < c.icons.size(); ++i) {
      images[c.icons[i]] = numbered_icon(static_cast<int>(i) + 1);
      write_file(dir.file(c.icons[i]), icon_bytes(images[c.icons[i]]));
    }
    for (const auto &[name, icon] : c.hard_links) {
      ASSERT_EQ(link(dir.file(icon).c_str(), dir.file(name).c_str()), 0);
      images[name] = images[icon];
    }
    std::vector<std::string> args = {"korvane"};
    std::string expected;
    for (size_t i = 0; i < c.arguments.size(); ++i) {
      if (c.arguments[i][0] == '-') {
        args.push_back(c.arguments[i]);  // a switch: no line of its own
        continue;
      }
      args.push_back(dir.file(c.arguments[i]));
      expected += dir.file(c.arguments[i]) +
                  (c.written[i].empty() ? kGifError1 : " => " + dir.file(c.written[i]) + "\n");
    }
    // A second run of the same command gives the same names and replaces the first run's GIFs.
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run == 1 ? "first run" : "second run");
      EXPECT_EQ(run_arguments(args).out, expected);
      std::vector<std::string> expected_gifs;
      for (const auto &[gif, icon] : c.gifs) {
        expected_gifs.push_back(gif);
        expect_gif_of(dir.file(gif), images[icon]);
      }
      EXPECT_EQ(gifs_in(dir), expected_gifs);
    }
  }
}

TEST(Collections, AGifOfAnEarlierRunIsReplacedAsBefore) {
  TempDir dir;
  write_file(dir.file("gcdef_10001.ico"), icon_bytes(numbered_icon(1)));
  write_file(dir.file("gcdef_10002.ico"), icon_bytes(numbered_icon(2)));
  run_arguments({"korvane", dir.file("gcdef_10001.ico")});
  Console second = run_arguments({"korvane", dir.file("gcdef_10002.ico")});
  EXPECT_EQ(second.out, dir.file("gcdef_10002.ico") + " => " + dir.file("gcdef_10.GIF") + "\n");
  expect_gif_of(dir.file("gcdef_10.GIF"), numbered_icon(2));
}

TEST(Collections, NothingIsWrittenThroughASymbolicLink) {
  struct Case {
    const char *name;
    const char *link_target;  // what x.GIF points to, relative to the folder
    bool target_exists;
  };
  const Case cases[] = {
      {"a link to a file elsewhere", "elsewhere/victim", true},
      {"a dangling link", "elsewhere/made-by-the-link", false},
      {"a link to another GIF", "elsewhere/old.GIF", true},
  };
  const std::vector<uint8_t> victim = {'k', 'e', 'e', 'p', '\n'};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_EQ(mkdir(dir.file("elsewhere").c_str(), 0700), 0);
    if (c.target_exists) {
      write_file(dir.file(c.link_target), victim);
    }
    write_file(dir.file("x.ico"), icon_bytes(numbered_icon(1)));
    ASSERT_EQ(symlink(c.link_target, dir.file("x.GIF").c_str()), 0);
    Console console = run_arguments({"korvane", dir.file("x.ico")});
    EXPECT_EQ(console.out, dir.file("x.ico") + kGifError1);
    struct stat status;
    ASSERT_EQ(lstat(dir.file("x.GIF").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link stays a link";
    if (c.target_exists) {
      EXPECT_EQ(read_file(dir.file(c.link_target)), victim);
    } else {
      EXPECT_FALSE(file_exists(dir.file(c.link_target)));
    }
  }
}

// A GIF name that is a hard link names another file too: writing it would write that file.
TEST(Collections, NothingIsWrittenThroughAHardLink) {
  struct Case {
    const char *name;
    const char *linked_to;  // what x.GIF is a hard link to, relative to the folder; "" for none
    std::vector<std::string> arguments;
    std::string expected;  // the report lines, with the folder written as "D/"
  };
  const Case cases[] = {
      {"a link to an icon named later",
       "y.ico",
       {"x.ico", "y.ico"},
       "D/x.ico" + kGifError1 + "D/y.ico => D/y.GIF\n"},
      {"a link to an icon named earlier",
       "y.ico",
       {"y.ico", "x.ico"},
       "D/y.ico => D/y.GIF\nD/x.ico" + kGifError1},
      {"a link to a file outside the folder",
       "elsewhere/victim",
       {"x.ico", "y.ico"},
       "D/x.ico" + kGifError1 + "D/y.ico => D/y.GIF\n"},
      {"a GIF of one link is replaced",
       "",
       {"x.ico", "y.ico"},
       "D/x.ico => D/x.GIF\nD/y.ico => D/y.GIF\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_EQ(mkdir(dir.file("elsewhere").c_str(), 0700), 0);
    write_file(dir.file("x.ico"), icon_bytes(numbered_icon(1)));
    write_file(dir.file("y.ico"), icon_bytes(numbered_icon(2)));
    write_file(dir.file("elsewhere/victim"), {'k', 'e', 'e', 'p', '\n'});
    std::string linked = *c.linked_to != '\0' ? dir.file(c.linked_to) : dir.file("old.GIF");
    if (*c.linked_to == '\0') {
      write_file(linked, {'o', 'l', 'd'});
      ASSERT_EQ(rename(linked.c_str(), dir.file("x.GIF").c_str()), 0);
    } else {
      ASSERT_EQ(link(linked.c_str(), dir.file("x.GIF").c_str()), 0);
    }
    const std::vector<uint8_t> before = read_file(dir.file("x.GIF"));
    std::vector<std::string> args = {"korvane"};
    for (const std::string &argument : c.arguments) {
      args.push_back(dir.file(argument));
    }
    std::string expected = c.expected;
    for (size_t at = 0; (at = expected.find("D/", at)) != std::string::npos;) {
      expected.replace(at, 2, dir.path() + "/");
      at += dir.path().size() + 1;
    }
    EXPECT_EQ(run_arguments(args).out, expected);
    if (*c.linked_to == '\0') {
      expect_gif_of(dir.file("x.GIF"), numbered_icon(1));
    } else {
      EXPECT_EQ(read_file(dir.file("x.GIF")), before) << "the linked file stays as it was";
      EXPECT_EQ(read_file(linked), before);
    }
    expect_gif_of(dir.file("y.GIF"), numbered_icon(2));
  }
}

TEST(Collections, LinksToIconsAndFoldersAreFollowed) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("real").c_str(), 0700), 0);
  write_file(dir.file("real/a.ico"), icon_bytes(numbered_icon(1)));
  ASSERT_EQ(symlink("real", dir.file("folder").c_str()), 0);
  ASSERT_EQ(symlink("real/a.ico", dir.file("alias.ico").c_str()), 0);
  Console console = run_arguments({"korvane", dir.file("folder/a.ico"), dir.file("alias.ico")});
  EXPECT_EQ(console.out, dir.file("folder/a.ico") + " => " + dir.file("folder/a.GIF") + "\n" +
                             dir.file("alias.ico") + " => " + dir.file("alias.GIF") + "\n");
  expect_gif_of(dir.file("real/a.GIF"), numbered_icon(1));
  expect_gif_of(dir.file("alias.GIF"), numbered_icon(1));
  struct stat status;
  ASSERT_EQ(lstat(dir.file("alias.GIF").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
}

// Trees and environments that try to get a GIF written where it must not be: each row is a
// real run in the folder "in", and says what must be on disk afterwards.
TEST(Collections, HostileTreesAndEnvironmentsGetNothingWrittenWhereItMustNotBe) {
  struct Case {
    const char *name;
    std::vector<std::pair<std::string, int>> icons;          // file, numbered icon it holds
    std::vector<std::pair<std::string, std::string>> links;  // symbolic link, what it names
    const char *arguments;
    std::string report;
    std::vector<std::pair<std::string, int>> gifs;  // GIF, numbered icon it must hold
    bool under_wine;  // the row holds for the Windows build under Wine too
  };
  const Case cases[] = {
      {"an icon in the GIF's place, named first",
       {{"x.ico", 1}, {"x.GIF", 2}},
       {},
       "x.GIF x.ico",
       "x.GIF" + kGifError1 + "x.ico" + kGifError1,
       {},
       true},
      {"an icon in the GIF's place, named last",
       {{"x.ico", 1}, {"x.GIF", 2}},
       {},
       "x.ico x.GIF",
       "x.ico" + kGifError1 + "x.GIF" + kGifError1,
       {},
       true},
      {"an icon in the whole name's place",
       {{"longname_1.ico", 1}, {"longname_2.ico", 2}, {"longname_2.GIF", 3}},
       {},
       "longname_1.ico longname_2.ico",
       "longname_1.ico => longname.GIF\nlongname_2.ico" + kGifError1,
       {{"longname.GIF", 1}},
       true},
      {"an icon that is a link to one in another folder: read there, its GIF made here",
       {{"../elsewhere.ico", 1}},
       {{"alias.ico", "../elsewhere.ico"}},
       "alias.ico",
       "alias.ico => alias.GIF\n",
       {{"alias.GIF", 1}},
       true},
      {"symbolic links in the GIFs' places, to a file outside and to a new one",
       {{"a.ico", 1}, {"b.ico", 2}, {"c.ico", 3}, {"../victim.txt", 4}},
       {{"a.GIF", "../victim.txt"}, {"b.GIF", "../new.txt"}},
       "a.ico b.ico c.ico",
       "a.ico" + kGifError1 + "b.ico" + kGifError1 + "c.ico => c.GIF\n",
       {{"c.GIF", 3}},
       true},
      {"standard input and output closed, with the palette dump",
       {{"a.ico", 1}, {"b.ico", 2}, {"c.ico", 3}},
       {},
       "-d a.ico b.ico c.ico <&- >&-",
       "",
       {{"a.GIF", 1}, {"b.GIF", 2}, {"c.GIF", 3}},
       false},
      {"all three standard streams closed, with the palette dump",
       {{"a.ico", 1}, {"b.ico", 2}},
       {},
       "-d a.ico b.ico <&- >&- 2>&-",
       "",
       {{"a.GIF", 1}, {"b.GIF", 2}},
       false},
  };
  const bool under_wine = std::getenv("KORVANE_EXE") != nullptr;
  for (const Case &c : cases) {
    if (under_wine && !c.under_wine) {
      continue;
    }
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_EQ(mkdir(dir.file("in").c_str(), 0700), 0);
    const std::string in = dir.file("in/");
    std::map<std::string, std::vector<uint8_t>> before;
    for (const auto &[file, number] : c.icons) {
      write_file(in + file, icon_bytes(numbered_icon(number)));
      before[file] = read_file(in + file);
    }
    for (const auto &[link, target] : c.links) {
      ASSERT_EQ(symlink(target.c_str(), (in + link).c_str()), 0);
    }
    PlainRun r = run_without_terminal(std::string("exec \"$KORVANE\" ") + c.arguments, in);
    EXPECT_EQ(exit_code(r.status), 0);
    EXPECT_EQ(c.report.empty() ? r.out : report_lines(r.out), c.report);
    for (const auto &[file, bytes] : before) {
      EXPECT_TRUE(read_file(in + file) == bytes) << file << " was written";
    }
    std::set<std::string> expected = {"in"};
    for (const auto &[gif, number] : c.gifs) {
      expect_gif_of(in + gif, numbered_icon(number));
      expected.insert("in/" + gif);
    }
    for (const auto &[file, number] : c.icons) {
      expected.insert(std::filesystem::path("in/" + file).lexically_normal().string());
    }
    for (const auto &[link, target] : c.links) {
      expected.insert("in/" + link);
    }
    std::set<std::string> found;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      found.insert(entry.path().lexically_relative(dir.path()).string());
    }
    EXPECT_EQ(found, expected) << "no other file is made";
  }
}

// Files whose names look like switches or response files, found by a pattern: on Windows the
// program's own expansion hands them on as names, and on POSIX systems "./*.ico" does.
TEST(Collections, NamesThatLookLikeSwitchesAreIconsWhenAPatternFindsThem) {
  TempDir dir;
  const std::vector<std::string> bases = {"a", "@zz", "-m16 x", "-x", "z"};
  for (size_t i = 0; i < bases.size(); ++i) {
    write_file(dir.file(bases[i] + ".ico"), icon_bytes(numbered_icon(static_cast<int>(i))));
  }
  const bool under_wine = std::getenv("KORVANE_EXE") != nullptr;
  const std::string prefix = under_wine ? "" : "./";
  PlainRun r = run_without_terminal(
      under_wine ? "exec \"$KORVANE\" '*.ico'" : "LC_ALL=C exec \"$KORVANE\" ./*.ico", dir.path());
  EXPECT_EQ(exit_code(r.status), 0);
  std::set<std::string> lines;
  std::istringstream report(report_lines(r.out));
  for (std::string line; std::getline(report, line);) {
    lines.insert(line);
  }
  std::set<std::string> expected;
  for (size_t i = 0; i < bases.size(); ++i) {
    std::string line = prefix + bases[i];
    line += ".ico => " + prefix;
    line += bases[i] + ".GIF";
    expected.insert(line);
    expect_gif_of(dir.file(bases[i] + ".GIF"), numbered_icon(static_cast<int>(i)));
  }
  EXPECT_EQ(lines, expected);
}

// The Windows build expands its patterns by the file system's own rules, as dir does. Only
// under Wine: on other systems the shell expands.
TEST(Collections, WindowsPatternsTakeWhatDirWouldList) {
  if (std::getenv("KORVANE_EXE") == nullptr) {
    GTEST_SKIP() << "for korvane.exe under Wine";
  }
  struct Case {
    const char *pattern;
    std::set<std::string> converted;
  };
  const Case cases[] = {
      {"*.*", {"a.ico", "ab.ico", "abc.ico", "noext"}},
      {"*.", {"noext"}},
      {"a?.ico", {"a.ico", "ab.ico"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pattern);
    TempDir dir;
    for (const char *name : {"noext", "a.ico", "ab.ico", "abc.ico"}) {
      write_file(dir.file(name), icon_bytes(numbered_icon(1)));
    }
    PlainRun r =
        run_without_terminal(std::string("exec \"$KORVANE\" '") + c.pattern + "'", dir.path());
    EXPECT_EQ(exit_code(r.status), 0);
    std::set<std::string> converted;
    std::istringstream report(report_lines(r.out));
    for (std::string line; std::getline(report, line);) {
      converted.insert(line.substr(0, line.find(" => ")));
    }
    EXPECT_EQ(converted, c.converted);
  }
}

// Swaps the folder d and the link dlink, which leads to victim, for as long as it runs.
pid_t start_swapping_folders(const TempDir &dir) {
  pid_t swapper = fork();
  if (swapper == 0) {
    const std::string d = dir.file("d");
    const std::string dlink = dir.file("dlink");
    // Often enough to meet the run between any two of its steps, gently enough to leave the
    // other tests their share of the machine.
    if (nice(10) == -1) {
      _exit(1);
    }
    for (;;) {
      renameat2(AT_FDCWD, d.c_str(), AT_FDCWD, dlink.c_str(), RENAME_EXCHANGE);
      usleep(20);
    }
  }
  return swapper;
}

// While the run goes on, its folder is swapped again and again with a link to a folder of
// other files: no file there changes and none is made there, and every GIF reported is in the
// icon's own folder and holds that icon.
TEST(Collections, AFolderSwappedDuringTheRunGetsNoGifOfAnother) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("d").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir.file("victim").c_str(), 0700), 0);
  ASSERT_EQ(symlink("victim", dir.file("dlink").c_str()), 0);
  std::string names;
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "ic%04d", i);
    write_file(dir.file("d/" + std::string(name) + ".ico"), icon_bytes(numbered_icon(i)));
    write_file(dir.file("victim/" + std::string(name) + ".GIF"), {'k', 'e', 'e', 'p'});
    names += " d/" + std::string(name) + ".ico";
  }
  pid_t swapper = start_swapping_folders(dir);
  PlainRun r = run_without_terminal("exec \"$KORVANE\"" + names, dir.path());
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  struct stat status;
  if (lstat(dir.file("d").c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    ASSERT_EQ(renameat2(AT_FDCWD, dir.file("d").c_str(), AT_FDCWD, dir.file("dlink").c_str(),
                        RENAME_EXCHANGE),
              0);
  }
  EXPECT_EQ(exit_code(r.status), 0);
  size_t victims = 0;
  for (const auto &entry : std::filesystem::directory_iterator(dir.file("victim"))) {
    ++victims;
    EXPECT_TRUE(read_file(entry.path().string()) == std::vector<uint8_t>({'k', 'e', 'e', 'p'}))
        << entry.path() << " was written";
  }
  EXPECT_EQ(victims, 1000u);
  // A GIF that would land anywhere else is refused: where the system cannot open a file in a
  // folder it holds, only by name (Windows), a swap met on the way gives GIF error 1.
  std::string report = report_lines(r.out);
  std::regex line(
      "d/ic([0-9]{4})\\.ico( => d/ic\\1\\.GIF\n| => \\[GIF error \\(code 1\\): \\]\n\n)");
  size_t reported = 0;
  size_t length = 0;
  for (std::sregex_iterator it(report.begin(), report.end(), line), end; it != end; ++it) {
    if ((*it)[2].str()[4] == 'd') {
      expect_gif_of(dir.file("d/ic" + (*it)[1].str() + ".GIF"),
                    numbered_icon(std::stoi((*it)[1].str())));
      ++reported;
    }
    length += static_cast<size_t>(it->length());
  }
  EXPECT_EQ(report.size(), length) << "no other line: " << report;
  EXPECT_GT(reported, 0u);
}

// A thousand icons in one folder, as a real collection has them: groups of names that agree
// in their first 8 characters, and names that do not.
TEST(Collections, AThousandIconsInOneFolderEachGetTheirOwnGif) {
  TempDir dir;
  std::map<std::string, int> numbers;  // icon name to its number, in the shell's order
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    if (i < 600) {
      std::snprintf(name, sizeof name, "gcdef_%d.ico", 10001 + i);
    } else if (i < 900) {
      std::snprintf(name, sizeof name, "regedit_%d.ico", 200 + i);
    } else {
      std::snprintf(name, sizeof name, "i%d.ico", i);
    }
    numbers[name] = i;
    write_file(dir.file(name), icon_bytes(numbered_icon(i)));
  }
  std::string expected;
  std::map<std::string, int> gifs;
  for (const auto &[icon, number] : numbers) {
    std::string base = icon.substr(0, icon.size() - 4);
    std::string gif = (gifs.count(base.substr(0, 8) + ".GIF") ? base : base.substr(0, 8)) + ".GIF";
    gifs[gif] = number;
    expected += icon;
    expected += " => " + gif + "\n";
  }
  ASSERT_EQ(gifs.size(), 1000u);
  for (int run = 1; run <= 2; ++run) {
    PlainRun r = run_without_terminal("LC_ALL=C exec \"$KORVANE\" *.ico", dir.path());
    EXPECT_EQ(exit_code(r.status), 0);
    EXPECT_EQ(report_lines(r.out), expected);
  }
  EXPECT_EQ(gifs_in(dir).size(), 1000u);
  for (const auto &[gif, number] : gifs) {
    expect_gif_of(dir.file(gif), numbered_icon(number));
  }
}

}  // namespace
