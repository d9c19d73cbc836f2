// Faults met by the real program in a batch: each leaves the run going with the next file.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <gtest/gtest.h>

#include "tests/icon_fixture.h"
#include "tests/program_fixture.h"
#include "tests/pty_session.h"
#include "tests/test_support.h"

namespace {

size_t gif_size_of(const TempDir &dir, const std::string &args) {
  PlainRun r = run_without_terminal("exec \"$KORVANE\" " + args, dir.path());
  EXPECT_EQ(exit_code(r.status), 0);
  return read_file(dir.file("probe.GIF")).size();
}

// Icons whose GIFs are of known sizes: big.ico's (at -m16) more than 5,000 bytes, mid.ico's (at
// -m2) within giflib's 4 KiB stream buffer, so that it fails only at close; small.ico's GIF
// is returned.
std::vector<uint8_t> make_full_disk_icons(const TempDir &dir, size_t *mid_size) {
  write_file(dir.file("big.ico"), icon_bytes(make_icon(64)));
  write_file(dir.file("mid.ico"), icon_bytes(make_icon(32)));
  write_file(dir.file("small.ico"), icon_bytes(make_icon(16)));
  write_file(dir.file("probe.ico"), icon_bytes(make_icon(32)));
  *mid_size = gif_size_of(dir, "-m2 probe.ico");
  write_file(dir.file("probe.ico"), icon_bytes(make_icon(16)));
  const size_t small_size = gif_size_of(dir, "probe.ico");
  EXPECT_LT(*mid_size, 4096u);
  EXPECT_LT(small_size, *mid_size - 1);
  return read_file(dir.file("probe.GIF"));
}

TEST(Faults, AFullDiskWhileTheLinesAreWrittenFailsOneFileAndTheNextIsWritten) {
  TempDir dir;
  size_t mid_size = 0;
  const std::vector<uint8_t> small_gif = make_full_disk_icons(dir, &mid_size);
  PlainRun lines =
      run_without_terminal("exec \"$KORVANE\" -m16 big.ico -m1 small.ico", dir.path(), 5000);
  EXPECT_EQ(exit_code(lines.status), 0);
  EXPECT_EQ(report_lines(lines.out),
            "big.ico => [GIF error (code 8): ]\n\nsmall.ico => small.GIF\n");
  EXPECT_EQ(lines.err, "Write failed (disk full?)");
  EXPECT_EQ(read_file(dir.file("small.GIF")), small_gif);
  EXPECT_EQ(read_file(dir.file("big.GIF")).size(), 5000u) << "left as far as it was written";
}

TEST(Faults, AFullDiskAtCloseFailsOneFileAndTheNextIsWritten) {
  TempDir dir;
  size_t mid_size = 0;
  const std::vector<uint8_t> small_gif = make_full_disk_icons(dir, &mid_size);
  PlainRun close = run_without_terminal("exec \"$KORVANE\" -m2 mid.ico -m1 small.ico", dir.path(),
                                        static_cast<long>(mid_size - 1));
  EXPECT_EQ(report_lines(close.out),
            "mid.ico => [GIF error (code 9): ]\n\nsmall.ico => small.GIF\n");
  EXPECT_EQ(close.err, "Failed to close given file");
  EXPECT_EQ(read_file(dir.file("small.GIF")), small_gif);
}

TEST(Faults, FifosFoldersAndDevicesNeverHangTheRun) {
  TempDir dir;
  write_file(dir.file("a.ico"), icon_bytes(make_icon(16)));
  ASSERT_EQ(mkfifo(dir.file("fifo.ico").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.file("dir.ico").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(dir.file("a2.GIF").c_str(), 0600), 0);  // a FIFO where a GIF goes
  write_file(dir.file("a2.ico"), icon_bytes(make_icon(16)));
  struct Case {
    std::string args;
    const char *report;
  };
  // Under Wine a name that begins with "/" is a switch, as on Windows: the devices are named by
  // the drive that Wine gives the Unix root.
  const std::string devices = std::getenv("KORVANE_EXE") != nullptr ? "Z:" : "";
  const Case cases[] = {
      {"fifo.ico dir.ico " + devices + "/dev/zero " + devices + "/dev/tty a.ico",
       "a.ico => a.GIF\n"},
      {"a2.ico a.ico", "a2.ico => [GIF error (code 1): ]\n\na.ico => a.GIF\n"},
      {"@fifo.ico a.ico", ""},
      {"@dir.ico a.ico", ""},
      {"@/dev/zero a.ico", ""},
      {"@/dev/tty a.ico", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    unlink(dir.file("a.GIF").c_str());
    PlainRun r = run_without_terminal(std::string("exec \"$KORVANE\" ") + c.args, dir.path());
    EXPECT_EQ(exit_code(r.status), 0);
    EXPECT_EQ(report_lines(r.out), c.report);
  }
}

// Builds a collection of good and bad icons; returns the report lines expected, in name order.
std::string make_collection(const TempDir &dir, int count, std::vector<std::string> *good) {
  const std::vector<uint8_t> sizes[] = {icon_bytes(make_icon(16)), icon_bytes(make_icon(32)),
                                        icon_bytes(make_icon(64))};
  std::vector<uint8_t> bad_header = sizes[1];
  bad_header[icon_field::kColours] = 4;
  std::vector<uint8_t> short_rows(sizes[2].begin(), sizes[2].begin() + 700);
  std::string expected;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "i%05d", i);
    std::string icon = std::string(name) + ".ico";
    if (i % 97 == 5) {
      mkdir(dir.file(icon).c_str(), 0700);  // silently skipped
    } else if (i % 13 == 3) {
      write_file(dir.file(icon), bad_header);
      expected += icon + kIcoError;
    } else if (i % 17 == 4) {
      write_file(dir.file(icon), short_rows);
      expected += icon + kIcoError;
    } else {
      write_file(dir.file(icon), sizes[i % 3]);
      good->push_back(name);
      expected += icon + " => " + name + ".GIF\n";
    }
  }
  return expected;
}

TEST(Faults, ABatchOf10000IconsWithBadOnesAmongThem) {
  TempDir dir;
  std::vector<std::string> good;
  std::string expected = make_collection(dir, 10000, &good);
  PlainRun r = run_without_terminal("LC_ALL=C exec \"$KORVANE\" *.ico", dir.path());
  EXPECT_EQ(exit_code(r.status), 0);
  EXPECT_EQ(report_lines(r.out), expected);
  std::vector<uint8_t> reference[3];
  for (size_t i = 0; i < good.size(); ++i) {
    int kind = std::stoi(good[i].substr(1)) % 3;
    std::vector<uint8_t> gif = read_file(dir.file(good[i] + ".GIF"));
    if (reference[kind].empty()) {
      ASSERT_TRUE(decode_gif(dir.file(good[i] + ".GIF")).ok);
      reference[kind] = gif;
    }
    ASSERT_EQ(gif, reference[kind]) << good[i];
  }
}

TEST(Faults, TensOfThousandsOfNamesInOneRun) {
  TempDir dir;
  write_file(dir.file("last.ico"), icon_bytes(make_icon(16)));
  // Names of files that do not exist, skipped silently; the switch and the icon come last.
  std::string names;
  for (int i = 0; i < 60000; ++i) {
    names += "n" + std::to_string(i) + " ";
  }
  write_file(dir.file("names"), std::vector<uint8_t>(names.begin(), names.end()));
  PlainRun r = run_without_terminal("exec \"$KORVANE\" $(cat names) -m2 last.ico", dir.path());
  EXPECT_EQ(exit_code(r.status), 0);
  EXPECT_EQ(report_lines(r.out), "last.ico => last.GIF\n");
  EXPECT_EQ(decode_gif(dir.file("last.GIF")).width, 32);
}

// An icon file of count directory entries, all of them leading to one 256x256 image of 256
// colours.
std::vector<uint8_t> entries_of_one_image(uint16_t count) {
  const std::vector<uint8_t> one = icon_file_bytes({{make_palette_icon(256, 256, 8), 8}});
  std::vector<uint8_t> bytes(6 + 16 * size_t{count}, 0);
  put_u16(bytes, 2, 1);
  put_u16(bytes, 4, count);
  for (size_t i = 0; i < count; ++i) {
    std::copy(one.begin() + 6, one.begin() + 22, bytes.begin() + static_cast<long>(6 + 16 * i));
    put_u32(bytes, 6 + 16 * i + 12, static_cast<uint32_t>(6 + 16 * size_t{count}));
  }
  bytes.insert(bytes.end(), one.begin() + 22, one.end());
  return bytes;
}

// Programs built to multiply work: 15,000 groups whose entries all lead to one group's data,
// which lists one icon 15,000 times (in 16 and in 256 colours); 131,070 groups of a PE that
// share one language directory, the named ones one 255-character name; and a PE whose root
// lists the groups' type 65,534 times, each time with the same 65,535 groups; and under -p an
// icon file of 65,535 entries of one 256x256 image of 256 colours. Each group or entry is a
// line, one GIF at most is written, and the program holds at most 4 times the file plus 32 MB
// (under Wine and the sanitizers, whose own memory this is not, only the lines are checked).
TEST(Faults, ProgramsThatMultiplyTheirCountsStayWithinTheirBounds) {
  IconFixture sixteen = make_icon(32);
  IconFixture deep = make_icon(32);
  struct Case {
    const char *name;
    std::vector<uint8_t> bytes;
    size_t lines;
    size_t gifs;
    const char *switches = "-a";
  };
  const Case cases[] = {
      {"NE, 15,000 by 15,000", ne_shared_groups_bytes(ImageFixture{sixteen, 4}, 15000, 15000),
       29999, 1},
      {"NE, 15,000 by 15,000, 256 colours",
       ne_shared_groups_bytes(ImageFixture{deep, 8}, 15000, 15000), 1, 0},
      {"PE, 131,070 names",
       pe_shared_names_bytes(ImageFixture{sixteen, 4}, 65535, 65535, std::string(255, 'N')), 131071,
       0},  // the first GIF's name is too long: GIF error 1, and its empty line
      {"PE, 65,535 groups listed 65,534 times",
       pe_shared_names_bytes(ImageFixture{sixteen, 4}, 0, 65535, "", 65534), 65535, 1},
      {"ICO, 65,535 entries of one 256-colour image", entries_of_one_image(65535), 65535, 1,
       "-a -p"},
  };
  bool measured = std::getenv("KORVANE_EXE") == nullptr;
#if defined(__SANITIZE_ADDRESS__)
  measured = false;
#endif
  // The peak counts the test's own pages, which the command holds from the fork to its exec.
  const long forked_kb = run_without_terminal("exec true", ".").peak_kb;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("x.exe"), c.bytes);
    const auto start = std::chrono::steady_clock::now();
    PlainRun r =
        run_without_terminal(std::string("exec \"$KORVANE\" ") + c.switches + " x.exe", dir.path());
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_EQ(exit_code(r.status), 0);
    const std::string lines = report_lines(r.out);
    EXPECT_EQ(static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n')), c.lines);
    size_t gifs = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
      gifs += entry.path().extension() == ".GIF" ? 1 : 0;
    }
    EXPECT_EQ(gifs, c.gifs) << lines.substr(0, 600);
    std::cout << "[ bounds   ] " << c.name << ": " << c.bytes.size() / 1024 << " KB, " << ms
              << " ms, at most " << r.peak_kb / 1024 << " MB (the fork alone " << forked_kb / 1024
              << " MB)\n";
    if (measured) {
      EXPECT_LE(r.peak_kb * 1024L, 4L * static_cast<long>(c.bytes.size()) + (32L << 20));
    }
  }
}

}  // namespace
