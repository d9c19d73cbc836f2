// The walk of a folder and the output tree, by handle: the order, links, folders swapped during
// the walk and trees deeper than any path the system takes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/folder_walk.h"
#include "convert/output_tree.h"
#include "tests/test_support.h"

namespace {

void make_file(const std::string &path) {
  write_file(path, std::vector<uint8_t>{0});
}

size_t open_descriptors() {
  size_t count = 0;
  DIR *fds = opendir("/proc/self/fd");
  while (fds != nullptr && readdir(fds) != nullptr) {
    ++count;
  }
  if (fds != nullptr) {
    closedir(fds);
  }
  return count;
}

struct Walked {
  std::vector<std::string> lines;  // each file's path, each unreadable folder as "! path"
  bool folder = false;
};

Walked walk(const std::string &name, Settings settings = Settings{},
            const std::function<void(const WalkedFile &)> &each = nullptr) {
  Walked walked;
  WalkVisitor visitor;
  visitor.wanted = [&settings](const std::string &file) {
    return walked_file_name(file, settings);
  };
  visitor.file = [&](const WalkedFile &file) {
    walked.lines.push_back(file.path);
    if (each) {
      each(file);
    }
  };
  visitor.unreadable = [&](const std::string &path) { walked.lines.push_back("! " + path); };
  visitor.skipped_named = [&](const std::string &path) { walked.lines.push_back("- " + path); };
  size_t found = 0;
  walked.folder = walk_folder(name.c_str(), visitor, &found);
  return walked;
}

TEST(FolderWalk, GivesTheFilesInTheByteOrderOfTheirWholePaths) {
  TempDir dir;
  const std::string root = dir.file("icons");
  for (const char *folder : {"", "/a", "/a/b", "/b", "/.hidden"}) {
    ASSERT_EQ(mkdir((root + folder).c_str(), 0755), 0);
  }
  for (const char *file :
       {"/z.ico", "/a/x.ico", "/a/b/x.ico", "/b.ico", "/b0.ico", "/b/y.ICO", "/b-.ico",
        "/.hidden/h.ico", "/a/notes.txt", "/a/app.exe", "/a/c.cur", "/\xff.ico"}) {
    make_file(root + file);
  }
  ASSERT_EQ(symlink("../..", (root + "/a/loop").c_str()), 0);
  ASSERT_EQ(symlink("../z.ico", (root + "/a/link.ico").c_str()), 0);
  ASSERT_EQ(symlink("missing.ico", (root + "/a/dangling.ico").c_str()), 0);
  ASSERT_EQ(mkfifo((root + "/fifo.ico").c_str(), 0644), 0);
  const std::string p = root + "/";
  EXPECT_EQ(walk(root).lines,
            (std::vector<std::string>{p + ".hidden/h.ico", p + "a/b/x.ico", p + "a/link.ico",
                                      p + "a/x.ico", p + "b-.ico", p + "b.ico", p + "b/y.ICO",
                                      p + "b0.ico", p + "z.ico", p + "\xff.ico"}));
  Settings programs;
  programs.all_images = true;
  programs.palette_images = true;
  const std::vector<std::string> all = walk(p, programs).lines;
  EXPECT_EQ(all.at(1), p + "a/app.exe");
  EXPECT_EQ(all.at(3), p + "a/c.cur");
  EXPECT_EQ(all.size(), 12u);
}

TEST(FolderWalk, NamesWhatItCannotWalkAndGoesOn) {
  TempDir dir;
  const std::string root = dir.file("icons");
  EXPECT_FALSE(walk(root).folder);
  ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root + "/a").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root + "/b").c_str(), 0755), 0);
  make_file(root + "/a/x.ico");
  make_file(root + "/b/y.ico");
  make_file(root + "/a.ico");
  make_file(dir.file("elsewhere.ico"));
  // The folder b is swapped for a link to the folder outside once the walk has listed it.
  const Walked walked = walk(root, Settings{}, [&](const WalkedFile &file) {
    if (file.path == root + "/a.ico") {
      ASSERT_EQ(rename((root + "/b").c_str(), dir.file("b").c_str()), 0);
      ASSERT_EQ(symlink(dir.path().c_str(), (root + "/b").c_str()), 0);
    }
  });
  EXPECT_EQ(walked.lines,
            (std::vector<std::string>{root + "/a.ico", root + "/a/x.ico", "! " + root + "/b"}));
  EXPECT_TRUE(walk(dir.file("elsewhere.ico")).lines.empty());
  EXPECT_FALSE(walk(dir.file("elsewhere.ico")).folder);
}

// Made through descriptors: the path is far longer than any the system opens at once.
TEST(FolderWalk, WalksATreeTenThousandFoldersDeepWithFewFoldersOpen) {
  TempDir dir;
  int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  constexpr int kDepth = 10000;
  for (int level = 0; level < kDepth; ++level) {
    if (level % 1000 == 0) {
      close(openat(fd, "x.ico", O_WRONLY | O_CREAT, 0644));
    }
    ASSERT_EQ(mkdirat(fd, "d", 0755), 0);
    const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    ASSERT_GE(fd, 0);
  }
  close(fd);
  const size_t before = open_descriptors();
  size_t most = 0;
  std::vector<size_t> depths;
  const Walked walked = walk(dir.path(), Settings{}, [&](const WalkedFile &file) {
    most = std::max(most, open_descriptors() - before);
    depths.push_back(file.below->size());
  });
  // The order of whole paths: "d/" sorts before "x.ico", so the deepest icon comes first.
  EXPECT_EQ(depths, (std::vector<size_t>{9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 0}));
  EXPECT_LE(most, kWalkHandles + 2);
  EXPECT_EQ(open_descriptors(), before);
  EXPECT_EQ(walked.lines.back(), dir.path() + "/x.ico");
}

TEST(OutputTree, MakesFoldersOnlyThroughItsOwnAndNeverThroughALink) {
  TempDir dir;
  OutputTree tree(dir.file("gifs/deep"));
  EXPECT_EQ(tree.folder({"a", "b"}, false), nullptr);
  struct stat status;
  ASSERT_EQ(stat(dir.file("gifs/deep").c_str(), &status), 0) << "the root is made when missing";
  EXPECT_NE(stat(dir.file("gifs/deep/a").c_str(), &status), 0) << "nothing below without make";
  ASSERT_NE(tree.folder({"a", "b"}, true), nullptr);
  ASSERT_EQ(stat(dir.file("gifs/deep/a/b").c_str(), &status), 0);
  ASSERT_NE(tree.folder({"c"}, true), nullptr);
  // a is swapped for a link to a folder outside: nothing is made through it.
  ASSERT_EQ(mkdir(dir.file("outside").c_str(), 0755), 0);
  ASSERT_EQ(rename(dir.file("gifs/deep/a").c_str(), dir.file("gifs/old").c_str()), 0);
  ASSERT_EQ(symlink(dir.file("outside").c_str(), dir.file("gifs/deep/a").c_str()), 0);
  EXPECT_EQ(tree.folder({"a", "b"}, true), nullptr);
  EXPECT_EQ(tree.folder({"a", "e"}, true), nullptr);
  EXPECT_NE(stat(dir.file("outside/e").c_str(), &status), 0);
  // A file where a folder is needed is left as it is.
  make_file(dir.file("gifs/deep/f"));
  EXPECT_EQ(tree.folder({"f", "g"}, true), nullptr);
  OutputTree on_a_file(dir.file("gifs/deep/f"));
  FileId id;
  EXPECT_FALSE(on_a_file.open_root(&id));
  EXPECT_EQ(on_a_file.folder({}, true), nullptr);
}

TEST(OutputTree, KeepsFewFoldersOpenHoweverDeepItGoes) {
  TempDir dir;
  const size_t before = open_descriptors();
  {
    OutputTree tree(dir.file("gifs"));
    std::vector<std::string> below;
    for (int level = 0; level < 300; ++level) {
      below.emplace_back("d");
      ASSERT_NE(tree.folder(below, true), nullptr);
    }
    EXPECT_LE(open_descriptors() - before, kTreeHandles + 1);
    // Back up and down again: the folders closed on the way are opened again, the same ones.
    below.resize(3);
    below.emplace_back("e");
    ASSERT_NE(tree.folder(below, true), nullptr);
    below.assign(299, "d");
    ASSERT_NE(tree.folder(below, false), nullptr);
  }
  EXPECT_EQ(open_descriptors(), before);
  struct stat status;
  EXPECT_EQ(stat(dir.file("gifs/d/d/d/e").c_str(), &status), 0);
}

}  // namespace
