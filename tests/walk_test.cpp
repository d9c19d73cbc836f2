// Whole trees in one run: -r walks the folders named, -o writes the GIFs into a tree of their
// own. Each row builds a tree, runs the program on it, and checks the report, every GIF and
// that nothing else anywhere changed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/numbered_icons.h"
#include "tests/pty_session.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

// What a path is: its kind, and for a file its size and time; a folder's own time changes when
// a GIF goes into it, so it is not looked at.
using Entry = std::tuple<int, uintmax_t, int64_t>;

// Maps each path below root, written relative to it, to its Entry. The iterator does not go
// through links to folders by default, so a link that leads back up the tree cannot make it loop,
// and what lies behind a link is listed only under its real path.
std::map<std::string, Entry> listing(const std::string &root) {
  std::map<std::string, Entry> entries;
  for (const auto &entry : fs::recursive_directory_iterator(root)) {
    struct stat status;
    // lstat looks at the link itself: a link replaced by the file it names would show as a change
    // of kind.
    if (lstat(entry.path().c_str(), &status) != 0) {
      continue;
    }
    const bool folder = S_ISDIR(status.st_mode);
    // The time is in nanoseconds, so a file rewritten with the same size within the same second
    // can still be told from the old one.
    const int64_t time =
        static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    // A folder's size is set to 0 like its time, since new entries can change it as well. S_IFMT
    // keeps the kind bits alone, so permissions take no part in the comparison.
    entries[entry.path().lexically_relative(root).string()] = Entry{
        static_cast<int>(status.st_mode & S_IFMT), folder ? 0 : status.st_size, folder ? 0 : time};
  }
  return entries;
}

// Under Wine the program joins names with backslashes: the rows say "/".
std::string with_slashes(std::string text) {
  // Backslashes inside a file's own name are turned too, so a row with such a name must not run
  // under Wine.
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

// One tree, one run on it and what must come of it. Paths in icons, folders, gifs and the link
// names are relative to the test's folder, while the report shows paths as the program writes
// them, seen from the directory where it starts.
struct Case {
  const char *name;
  std::vector<std::pair<std::string, int>> icons;          // file, the numbered icon it holds
  // A name that begins with "fifo:" makes a FIFO at the rest of the path instead of a folder; its
  // parent must come from icons or an earlier entry.
  std::vector<std::string> folders;                        // empty folders
  std::vector<std::pair<std::string, std::string>> links;  // symbolic link, what it names
  const char *directory;                                   // where the run starts
  std::string arguments;
  std::string report;                             // "@" stands for the test's folder
  std::vector<std::pair<std::string, int>> gifs;  // every GIF made, the icon it holds
  // false keeps the row out of a run under Wine. true does not keep it out elsewhere, so rows for
  // Windows alone belong in a test that skips itself.
  bool under_wine;
};

// Builds the row's tree, lists it, runs the program and lists it again. Each expected GIF is
// checked and struck from the second listing, along with the folders made for it; what remains
// must equal the first listing exactly. A stray file, a touched icon or a folder made without need
// therefore fails the row without being named in it.
void check(const Case &c, bool under_wine) {
  SCOPED_TRACE(c.name);
  TempDir dir;
  const std::string root = dir.path() + "/";
  for (const auto &[file, number] : c.icons) {
    // The parents are made here, so a row need not list the folders its icons lie in.
    fs::create_directories(fs::path(root + file).parent_path());
    write_file(root + file, icon_bytes(numbered_icon(number)));
  }
  for (const std::string &folder : c.folders) {
    if (folder.compare(0, 5, "fifo:") == 0) {
      ASSERT_EQ(mkfifo((root + folder.substr(5)).c_str(), 0644), 0);
    } else {
      fs::create_directories(root + folder);
    }
  }
  // Links come last because the folders they lie in must exist: "gifs/icons/sub" needs
  // "gifs/icons" from the list of folders. The target is stored as written and resolved from the
  // link's own folder, so "../../elsewhere" there means "elsewhere" in the test's folder.
  for (const auto &[link, target] : c.links) {
    ASSERT_EQ(symlink(target.c_str(), (root + link).c_str()), 0);
  }
  // Taken once the tree is complete and before the program starts: whatever differs later is the
  // run's doing.
  const std::map<std::string, Entry> before = listing(dir.path());
  // "@" stands for the test's folder, "%" for it as Windows names it, on its drive.
  std::string windows_path = "Z:" + dir.path();
  std::replace(windows_path.begin(), windows_path.end(), '/', '\\');
  auto placed = [&](std::string text) {
    // A report for Windows paths uses "Z:@/icons", since its backslashes are compared as slashes,
    // while the arguments use "%\icons".
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
      text.replace(at, 1, dir.path());
    }
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at)) {
      text.replace(at, 1, windows_path);
    }
    return text;
  };
  // exec puts the program in the shell's place, so the status is the program's own. The arguments
  // go through the shell, which splits them at blanks and takes quotes away: a row must quote
  // backslashes and patterns itself.
  PlainRun r = run_without_terminal("exec \"$KORVANE\" " + placed(c.arguments), root + c.directory);
  // This holds for every row, also where each icon ends in GIF error 1 or nothing is converted.
  EXPECT_EQ(exit_code(r.status), 0);
  const std::string report = placed(c.report);
  EXPECT_EQ(under_wine ? with_slashes(report_lines(r.out)) : report_lines(r.out), report);
  std::map<std::string, Entry> after = listing(dir.path());
  for (const auto &[gif, number] : c.gifs) {
    expect_gif_of(root + gif, numbered_icon(number));
    // erase returns 0 when the GIF is not in the listing under exactly this path, letter case
    // included.
    EXPECT_EQ(after.erase(gif), 1u) << gif;
    // Climbs from the GIF to the top of the tree: for "gifs/icons/a/x.GIF" it visits
    // "gifs/icons/a", "gifs/icons" and "gifs", and stops at the empty path.
    for (fs::path folder = fs::path(gif).parent_path(); !folder.empty();
         folder = folder.parent_path()) {
      // A folder that stood there before the run stays in the listing, since the first listing
      // holds it too. One already erased for an earlier GIF is erased again without effect.
      if (before.count(folder.string()) == 0) {
        after.erase(folder.string());
      }
    }
  }
  EXPECT_EQ(after, before) << "nothing but the GIFs and their folders is made or changed";
}

// Every row, or under Wine those that hold there.
void check_rows(const std::vector<Case> &cases) {
  // The variable being set is what marks a run under Wine; its value is not used here.
  const bool under_wine = std::getenv("KORVANE_EXE") != nullptr;
  for (const Case &c : cases) {
    if (!under_wine || c.under_wine) {
      check(c, under_wine);
    }
  }
}

TEST(Walks, EachGifGoesWhereItsIconAndTheSwitchesSay) {
  // notes.txt holds a real icon, so its name alone must keep it out, while y.ICO must be taken in
  // spite of its capitals. Each file holds a different icon: two GIFs swapped, such as those of
  // the two x.ico, would be noticed.
  const std::vector<std::pair<std::string, int>> tree = {
      {"icons/z.ico", 1},   {"icons/a/x.ico", 2}, {"icons/a/b/x.ico", 3}, {"icons/b.ico", 4},
      {"icons/b/y.ICO", 5}, {"icons/b0.ico", 6},  {"icons/notes.txt", 7}};
  // The lines stand in byte order of the whole path, not folder by folder: '.' (0x2E) sorts before
  // '/' (0x2F) and that before '0' (0x30), so b.ico comes before b/y.ICO and that before b0.ico.
  // The "%" is this test's own mark for the output prefix; it is replaced before check could take
  // it for the Windows path.
  const std::string walked =
      "icons/a/b/x.ico => %a/b/x.GIF\nicons/a/x.ico => %a/x.GIF\nicons/b.ico => %b.GIF\n"
      "icons/b/y.ICO => %b/y.GIF\nicons/b0.ico => %b0.GIF\nicons/z.ico => %z.GIF\n";
  auto report = [&walked](const std::string &from, const std::string &to) {
    std::string text = walked;
    // The search goes on behind the inserted text, because from can hold "icons/" itself: with
    // "./icons/" a search from the same place would find it again without end.
    for (size_t at = text.find("icons/"); at != std::string::npos;
         at = text.find("icons/", at + from.size())) {
      text.replace(at, 6, from);
    }
    // The output prefix goes in last. Put in first, the "icons/" in "gifs/icons/" would be
    // rewritten by the loop above, giving "gifs/./icons/" for the row with "./icons".
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at)) {
      text.replace(at, 1, to);
    }
    return text;
  };
  auto gifs = [](const std::string &in) {
    return std::vector<std::pair<std::string, int>>{{in + "a/b/x.GIF", 3}, {in + "a/x.GIF", 2},
                                                    {in + "b.GIF", 4},     {in + "b/y.GIF", 5},
                                                    {in + "b0.GIF", 6},    {in + "z.GIF", 1}};
  };
  // Reports and GIF lists can differ in their prefix: started in icons with -o../gifs, the program
  // reports "../gifs/b.GIF", and the file is looked for as "gifs/b.GIF". In the last row "gifs" is
  // itself a file, which must come through unchanged.
  check_rows({
      {"beside each icon, in the byte order of the whole paths",
       tree,
       {},
       {},
       "",
       "-r icons",
       report("icons/", "icons/"),
       gifs("icons/"),
       true},
      {"into the tree, below the folder's own name",
       tree,
       {},
       {},
       "",
       "-r -ogifs icons",
       report("icons/", "gifs/icons/"),
       gifs("gifs/icons/"),
       true},
      {"a trailing separator changes nothing",
       tree,
       {},
       {},
       "",
       "-r -ogifs/ icons/",
       report("icons/", "gifs/icons/"),
       gifs("gifs/icons/"),
       true},
      {"the folder's path before its name is not the tree's",
       tree,
       {},
       {},
       "",
       "-r -ogifs ./icons",
       report("./icons/", "gifs/icons/"),
       gifs("gifs/icons/"),
       true},
      {"a deeper output folder is made with its parents",
       tree,
       {},
       {},
       "",
       "-r -oout/more/gifs icons",
       report("icons/", "out/more/gifs/icons/"),
       gifs("out/more/gifs/icons/"),
       true},
      {"\".\" adds no name, and the output tree inside it is not walked",
       tree,
       {"gifs/old"},
       {},
       "icons",
       "-r -o../gifs .",
       report("./", "../gifs/"),
       gifs("gifs/"),
       true},
      {"\"..\" adds no name",
       tree,
       {"icons/sub"},
       {},
       "icons/sub",
       "-r -o../../gifs ..",
       report("../", "../../gifs/"),
       gifs("gifs/"),
       true},
      {"absolute paths",
       tree,
       {},
       {},
       "",
       "-r -o@/gifs @/icons",
       report("@/icons/", "@/gifs/icons/"),
       gifs("gifs/icons/"),
       false},
      {"without -r a folder is skipped without a word",
       tree,
       {},
       {},
       "",
       "-ogifs icons",
       "",
       {},
       true},
      {"an output folder that is a file: GIF error 1 for each icon",
       {{"icons/a.ico", 1}, {"icons/b.ico", 2}, {"gifs", 3}},
       {},
       {},
       "",
       "-r -ogifs icons",
       "icons/a.ico" + kGifError1 + "icons/b.ico" + kGifError1,
       {},
       true},
  });
}

TEST(Walks, NamesFollowTheRulesOfEachFolderTheyLandIn) {
  // A short name is taken per output folder: longname_1 gets longname.GIF, longname_2 finds that
  // taken and gets longname_2.GIF, and in sub the name is free again for longname_3. What counts
  // is the folder the GIF lands in, so icons from a/icons and b/icons compete once both go to
  // gifs/icons. With -w the name is not cut, and two longname_1.GIF stand in different folders.
  check_rows({
      {"the 8-character names of a walk are those of the same files named in its order",
       {{"icons/longname_1.ico", 1}, {"icons/longname_2.ico", 2}, {"icons/sub/longname_3.ico", 3}},
       {},
       {},
       "",
       "-r icons",
       "icons/longname_1.ico => icons/longname.GIF\n"
       "icons/longname_2.ico => icons/longname_2.GIF\n"
       "icons/sub/longname_3.ico => icons/sub/longname.GIF\n",
       {{"icons/longname.GIF", 1}, {"icons/longname_2.GIF", 2}, {"icons/sub/longname.GIF", 3}},
       true},
      {"two folders of one name merge, their names kept apart as one folder's",
       {{"a/icons/longname_1.ico", 1}, {"b/icons/longname_2.ico", 2}},
       {},
       {},
       "",
       "-r -ogifs a/icons b/icons",
       "a/icons/longname_1.ico => gifs/icons/longname.GIF\n"
       "b/icons/longname_2.ico => gifs/icons/longname_2.GIF\n",
       {{"gifs/icons/longname.GIF", 1}, {"gifs/icons/longname_2.GIF", 2}},
       true},
      {"icons named as files all land in the output folder itself",
       {{"a/longname_1.ico", 1}, {"b/longname_2.ico", 2}, {"c/d/x.ico", 3}},
       {},
       {},
       "",
       "-ogifs a/longname_1.ico b/longname_2.ico c/d/x.ico",
       "a/longname_1.ico => gifs/longname.GIF\nb/longname_2.ico => gifs/longname_2.GIF\n"
       "c/d/x.ico => gifs/x.GIF\n",
       {{"gifs/longname.GIF", 1}, {"gifs/longname_2.GIF", 2}, {"gifs/x.GIF", 3}},
       true},
      {"whole names, and a later -o for the names after it",
       {{"icons/longname_1.ico", 1}, {"other/longname_1.ico", 2}},
       {},
       {},
       "",
       "-r -w -ogifs icons -onew other",
       "icons/longname_1.ico => gifs/icons/longname_1.GIF\n"
       "other/longname_1.ico => new/other/longname_1.GIF\n",
       {{"gifs/icons/longname_1.GIF", 1}, {"new/other/longname_1.GIF", 2}},
       true},
  });
}

TEST(Walks, HostileTreesGetALineOrTheirSilenceAndNothingOutsideTheOutputChanges) {
  // The exact report and the closing comparison do the work here. Following "loop", which names
  // the test's folder, would add lines for paths below icons/loop; going through the link
  // "gifs/icons/sub" would leave a file in elsewhere. Opening a FIFO to read waits for a writer,
  // so a program that did so would hang. In the row with -a -p, the switches hold only for the
  // name after them: "empty" is reported with .ico alone, "icons/" with all six endings.
  check_rows({
      {"a link to an ancestor is not followed, a link to a file is read",
       {{"icons/a.ico", 1}, {"outside.ico", 2}},
       {},
       {{"icons/loop", ".."}, {"icons/l.ico", "../outside.ico"}},
       "",
       "-r -ogifs icons",
       "icons/a.ico => gifs/icons/a.GIF\nicons/l.ico => gifs/icons/l.GIF\n",
       {{"gifs/icons/a.GIF", 1}, {"gifs/icons/l.GIF", 2}},
       true},
      {"a link where an output folder is needed is not gone through",
       {{"icons/a.ico", 1}, {"icons/sub/b.ico", 2}},
       {"elsewhere", "gifs/icons"},
       {{"gifs/icons/sub", "../../elsewhere"}},
       "",
       "-r -ogifs icons",
       "icons/a.ico => gifs/icons/a.GIF\nicons/sub/b.ico" + kGifError1,
       {{"gifs/icons/a.GIF", 1}},
       true},
      {"the output tree inside the walked folder is not walked",
       {{"icons/a.ico", 1}, {"icons/gifs/old.ico", 2}},
       {},
       {},
       "",
       "-r -oicons/gifs icons",
       "icons/a.ico => icons/gifs/icons/a.GIF\n",
       {{"icons/gifs/icons/a.GIF", 1}},
       true},
      {"the walked folder that is the output folder itself",
       {{"icons/a.ico", 1}},
       {},
       {},
       "",
       "-r -oicons icons",
       "icons => [the output folder itself: not walked]\n",
       {},
       true},
      {"a named folder with nothing to convert says so, in the words of the switches",
       {{"icons/a.txt", 1}},
       {"empty"},
       {},
       "",
       "-r empty -a -p icons/",
       "empty => [no .ico file in the folder]\n"
       "icons/ => [no .ico, .cur, .exe, .dll, .icl or .cpl file in the folder]\n",
       {},
       true},
      {"a FIFO and a link to a device, named as icons, are never opened",
       {{"icons/a.ico", 1}},
       {"fifo:icons/fifo.ico"},
       {{"icons/null.ico", "/dev/null"}},
       "",
       "-r icons",
       "icons/a.ico => icons/a.GIF\n",
       {{"icons/a.GIF", 1}},
       false},
      {"an output folder that is a link to a folder is taken: the user named it",
       {{"icons/a.ico", 1}},
       {"real"},
       {{"gifs", "real"}},
       "",
       "-r -ogifs icons",
       "icons/a.ico => gifs/icons/a.GIF\n",
       {{"real/icons/a.GIF", 1}},
       true},
      {"names that begin with a dot, with a line end and control characters, with a backslash",
       {{"icons/.hidden/a.ico", 1}, {"icons/b\nc\x1b.ico", 2}, {"icons/back\\slash.ico", 3}},
       {},
       {},
       "",
       "-r -ogifs icons",
       "icons/.hidden/a.ico => gifs/icons/.hidden/a.GIF\n"
       "icons/b\nc\x1b.ico => gifs/icons/b\nc\x1b.GIF\n"
       "icons/back\\slash.ico => gifs/icons/back\\slash.GIF\n",
       {{"gifs/icons/.hidden/a.GIF", 1},
        {"gifs/icons/b\nc\x1b.GIF", 2},
        {"gifs/icons/back\\slash.GIF", 3}},
       false},
  });
}

// What only Windows has: hidden files, which Wine makes of names that begin with a dot, are
// left out as patterns leave them out; paths past 260 characters walk and convert.
TEST(Walks, UnderWindowsHiddenFilesAreLeftOutAndLongPathsConvert) {
  // Without the Windows build these rows would fail, not just be pointless: elsewhere a walk does
  // convert icons/.hidden/a.ico, as a row above expects.
  if (std::getenv("KORVANE_EXE") == nullptr) {
    GTEST_SKIP() << "for the Windows build under Wine";
  }
  // Three names of 100 characters make deep 6 + 3 * 101 = 309 characters long, past 260 before the
  // test's folder is even added, while each single name stays within what file systems take.
  const std::string part(100, 'p');
  const std::string deep = "icons/" + part + "/" + part + "/" + part + "/";
  check_rows({
      {"hidden files and folders",
       {{"icons/a.ico", 1}, {"icons/.b.ico", 2}, {"icons/.hidden/c.ico", 3}},
       {},
       {},
       "",
       "-r -ogifs icons",
       "icons/a.ico => gifs/icons/a.GIF\n",
       {{"gifs/icons/a.GIF", 1}},
       true},
      {"paths past 260 characters, in the walk and in the output tree",
       {{deep + "a.ico", 1}},
       {},
       {},
       "",
       "-r -ogifs icons",
       deep + "a.ico => gifs/" + deep + "a.GIF\n",
       {{"gifs/" + deep + "a.GIF", 1}},
       true},
  });
}

// Names as Windows writes them: a drive, backslashes, a trailing one, and a pattern, which
// names files.
TEST(Walks, UnderWindowsDrivesAndPatternsNameWhereTheGifsGo) {
  if (std::getenv("KORVANE_EXE") == nullptr) {
    GTEST_SKIP() << "for the Windows build under Wine";
  }
  const std::vector<std::pair<std::string, int>> tree = {{"icons/a.ico", 1},
                                                         {"icons/sub/b.ico", 2}};
  const std::vector<std::pair<std::string, int>> gifs = {{"gifs/icons/a.GIF", 1},
                                                         {"gifs/icons/sub/b.GIF", 2}};
  // The single quotes keep backslashes and "*" from the shell, so the program gets the pattern
  // itself and must expand it. Since a pattern names files, b.ico goes to gifs/b.GIF, without the
  // icons/sub that a walk would keep.
  check_rows({
      {"a whole path with its drive",
       tree,
       {},
       {},
       "",
       "-r '-o%\\gifs' '%\\icons'",
       "Z:@/icons/a.ico => Z:@/gifs/icons/a.GIF\nZ:@/icons/sub/b.ico => Z:@/gifs/icons/sub/b.GIF\n",
       gifs,
       true},
      {"backslashes, a trailing one and /o",
       tree,
       {},
       {},
       "",
       "/r '/ogifs\\' 'icons\\'",
       "icons/a.ico => gifs/icons/a.GIF\nicons/sub/b.ico => gifs/icons/sub/b.GIF\n",
       gifs,
       true},
      {"a pattern names files: their GIFs go into the output folder itself",
       tree,
       {},
       {},
       "",
       "-ogifs 'icons\\*.ico' 'icons\\sub\\*.ico'",
       "icons/a.ico => gifs/a.GIF\nicons/sub/b.ico => gifs/b.GIF\n",
       {{"gifs/a.GIF", 1}, {"gifs/b.GIF", 2}},
       true},
  });
}

// A folder too wide for a shell's command line and a tree deeper than any path the system
// opens: all in one run, each GIF in its place, within a bound of memory.
TEST(Walks, TreesTooWideOrDeepForAnyPathConvertInOneRun) {
  TempDir dir;
  const std::string wide = dir.file("wide");
  ASSERT_EQ(mkdir(wide.c_str(), 0755), 0);
  const std::vector<uint8_t> icon = icon_bytes(numbered_icon(1));
  // Every 1000th file is an icon, 100 in all; the others are empty, since their names alone must
  // keep them out.
  for (int i = 0; i < 100000; ++i) {
    const std::string name = wide + "/" + std::to_string(i) + (i % 1000 == 0 ? ".ico" : ".txt");
    if (i % 1000 == 0) {
      write_file(name, icon);
    } else {
      close(open(name.c_str(), O_WRONLY | O_CREAT, 0644));
    }
  }
  int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(mkdirat(fd, "deep", 0755), 0);
  // Goes down one name at a time through descriptors, as the whole path would be longer than the
  // system accepts in a call. Level 0 enters "deep" and levels 1 to 9999 enter a "d", so fd ends
  // 9999 folders below "deep", with one more empty "d" in it.
  for (int level = 0; level < 10000; ++level) {
    // The child is opened through its parent before the parent is closed. Only one level is held
    // between rounds, so the depth does not use up the descriptors.
    const int next = openat(fd, level == 0 ? "deep" : "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    ASSERT_GE(fd, 0);
    ASSERT_EQ(mkdirat(fd, "d", 0755), 0);
  }
  const int gif = openat(fd, "x.ico", O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(write(gif, icon.data(), icon.size()), static_cast<ssize_t>(icon.size()));
  close(gif);
  close(fd);
  // The peak counts the test's own pages, which the command holds from the fork to its exec.
  const long forked_kb = run_without_terminal("exec true", ".").peak_kb;
  PlainRun r = run_without_terminal("exec \"$KORVANE\" -r -ogifs wide deep", dir.path());
  const std::string report = report_lines(r.out);
  // 100 icons from wide and the one at the bottom of deep, a line for each.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 101);
  EXPECT_NE(report.find("wide/0.ico => gifs/wide/0.GIF\n"), std::string::npos);
  std::string deep = "deep/";
  // Starts at 1 to match the 9999 steps made below "deep": the path before x.ico is 5 + 2 * 9999 =
  // 20003 characters long.
  for (int level = 1; level < 10000; ++level) {
    deep += "d/";
  }
  EXPECT_NE(report.find(deep + "x.ico => gifs/" + deep + "x.GIF\n"), std::string::npos);
  // The paths and their lines, a few MB, and not much more (the sanitizers' memory is theirs).
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LE(r.peak_kb - forked_kb, 32L * 1024) << r.peak_kb - forked_kb << " KB";
#endif
  // The deepest GIF, found through descriptors as it was made.
  fd = open(dir.file("gifs/deep").c_str(), O_RDONLY | O_DIRECTORY);
  // A level that is missing leaves -1 in fd and ends the loop, and the assertion after it reports
  // the failure.
  for (int level = 1; level < 10000 && fd >= 0; ++level) {
    const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  ASSERT_GE(fd, 0);
  struct stat status;
  EXPECT_EQ(fstatat(fd, "x.GIF", &status, 0), 0);
  close(fd);
}

// A folder's name cut short in a response file would put the GIFs somewhere else.
TEST(Walks, AnOutputFolderTooLongForAResponseFileEndsTheRun) {
  TempDir dir;
  write_file(dir.file("a.ico"), icon_bytes(numbered_icon(1)));
  // One name is a character short of the 127 at which a name from a response file ends; the other,
  // 127 characters and an x, is one past it.
  const std::string fits(126, 'f');
  const std::string cut(127, 'c');
  const std::string text = "-o" + fits + "\n";
  write_file(dir.file("fits.opt"), std::vector<uint8_t>(text.begin(), text.end()));
  const std::string longer = "-o" + cut + "x\n";
  write_file(dir.file("cut.opt"), std::vector<uint8_t>(longer.begin(), longer.end()));
  // These "@" reach the program as they are, because the command does not pass through check. The
  // order matters: the first a.ico must still be converted, and the second, after cut.opt, must
  // get no line.
  PlainRun r = run_without_terminal("exec \"$KORVANE\" @fits.opt a.ico @cut.opt a.ico", dir.path());
  EXPECT_EQ(with_slashes(report_lines(r.out)),
            "a.ico => " + fits + "/a.GIF\n-o" + cut +
                " => [a folder's name in a response file ends at its 127th character: nothing "
                "more is converted]\n");
  struct stat status;
  // The shortened name is where the GIF would have gone had the run carried on, so no such folder
  // may exist.
  EXPECT_NE(stat(dir.file(cut).c_str(), &status), 0);
}

}  // namespace
