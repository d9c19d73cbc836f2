// Spoilt icons: every byte changed in turn and every length cut short. Each must end in a
// clean ICO read error or a valid GIF of the size the header gives.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "cli/settings.h"
#include "convert/convert_icon.h"
#include "convert/icon_file.h"
#include "convert/run_gifs.h"
#include "tests/icon_fixture.h"
#include "tests/test_support.h"

namespace {

IconFixture masked_icon(int side) {
  IconFixture icon = make_icon(side);
  for (size_t i = 0; i < icon.pixels.size(); ++i) {
    icon.mask.push_back(static_cast<uint8_t>(i % 3 == 0));
  }
  return icon;
}

// Standard output and standard error sent to pipes for as long as it lives.
class PipedConsole {
 public:
  PipedConsole() {
    std::fflush(stdout);
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
      int ends[2];
      if (pipe2(ends, O_NONBLOCK) != 0) {
        std::abort();
      }
      saved_[fd - 1] = dup(fd);
      dup2(ends[1], fd);
      close(ends[1]);
      read_ends_[fd - 1] = ends[0];
    }
  }
  ~PipedConsole() {
    std::fflush(stdout);
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
      dup2(saved_[fd - 1], fd);
      close(saved_[fd - 1]);
      close(read_ends_[fd - 1]);
    }
  }
  // What was written since the last call.
  Console take() {
    std::fflush(stdout);
    return Console{read_all(read_ends_[0]), read_all(read_ends_[1])};
  }

 private:
  int saved_[2] = {-1, -1};
  int read_ends_[2] = {-1, -1};
};

class Sweep {
 public:
  explicit Sweep(const Settings &chosen) : settings_(chosen) {}

  // Converts bytes and checks the outcome; returns false (after reporting) when it is wrong.
  bool check(const std::vector<uint8_t> &bytes, const std::string &what) {
    // New files each time: rewriting one in place makes some file systems flush it to disk.
    unlink(icon_.c_str());
    unlink(gif_.c_str());
    write_file(icon_, bytes);
    forget_run_gifs();  // each spoilt icon is a run of its own
    convert_icon(settings_, icon_.c_str());
    Console console = console_.take();
    IconImage image;
    bool header_ok = read_header_of(bytes, &image);
    if (console.out == icon_ + kIcoError) {
      if (!header_ok && file_exists(gif_)) {
        report_ << what << ": a refused header left a GIF\n";
        return false;
      }
      return true;
    }
    DecodedGif gif = decode_gif(gif_);
    if (console.out != icon_ + " => " + gif_ + "\n" || !header_ok || !gif.ok ||
        gif.width != image.width * settings_.magnification ||
        gif.height != image.height * settings_.magnification) {
      report_ << what << ": " << console.out << console.err << "\n";
      return false;
    }
    return true;
  }

  // What went wrong, told once the console is back.
  std::string report() const { return report_.str(); }

 private:
  PipedConsole console_;
  std::ostringstream report_;
  TempDir dir_;
  std::string icon_ = dir_.file("s.ico");
  std::string gif_ = dir_.file("s.GIF");
  Settings settings_;
};

Settings sweep_settings(bool transparency) {
  Settings s;
  s.magnification = transparency ? 2 : 1;
  s.transparent_colour = transparency ? 4 : -1;
  s.convert_colour = transparency ? 3 : -1;
  return s;
}

// Runs the whole sweep; returns what went wrong, nothing when all went well.
std::string sweep_icon(int side, bool transparency) {
  const std::vector<uint8_t> good = icon_bytes(masked_icon(side));
  Sweep sweep(sweep_settings(transparency));
  bool ok = true;
  for (size_t at = 0; ok && at < good.size(); ++at) {
    // Header bytes three ways; a pixel byte is a pixel byte, once is enough.
    for (uint8_t change : {uint8_t{0xFF}, uint8_t{0x01}, uint8_t{0x80}}) {
      std::vector<uint8_t> bytes = good;
      bytes[at] ^= change;
      ok = ok && sweep.check(bytes, "byte " + std::to_string(at) + " ^ " + std::to_string(change));
      if (at >= icon_field::kRows) {
        break;
      }
    }
  }
  for (size_t length = 0; ok && length < good.size(); ++length) {
    std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<long>(length));
    ok = sweep.check(bytes, "cut to " + std::to_string(length));
  }
  return sweep.report();
}

class SpoiltIcons : public ::testing::TestWithParam<int> {};

TEST_P(SpoiltIcons, EveryByteSpoiltAndEveryLengthCutEndsCleanly) {
  EXPECT_EQ(sweep_icon(GetParam(), false), "");
  EXPECT_EQ(sweep_icon(GetParam(), true), "") << "with transparency";
}

INSTANTIATE_TEST_SUITE_P(Sizes, SpoiltIcons, ::testing::Values(16, 32, 64));

TEST(Robustness, AnIconCutOrReplacedAfterItsHeaderWasRead) {
  TempDir dir;
  const std::string path = dir.file("a.ico");
  const IconFixture fixture = make_icon(32);
  write_file(path, icon_bytes(fixture));
  uint8_t colour[kColourRowBytes];
  uint8_t mask[kMaskRowBytes];

  IconFile file;
  IconStream icon;
  IconImage image;
  ASSERT_TRUE(open_icon_file(path.c_str(), &file));
  icon.bytes = file_source(&file.file);
  ASSERT_TRUE(read_icon_header(&icon, &image));
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(icon_field::kRows + 100)), 0);
  EXPECT_TRUE(read_icon_row(&icon, image, 31, false, colour, mask));  // the first row stored
  EXPECT_FALSE(read_icon_row(&icon, image, 0, false, colour, mask));
  close_icon_file(&file);

  // A new file moved over the name: the open icon is still the old one.
  write_file(path, icon_bytes(fixture));
  ASSERT_TRUE(open_icon_file(path.c_str(), &file));
  icon = IconStream{};
  icon.bytes = file_source(&file.file);
  ASSERT_TRUE(read_icon_header(&icon, &image));
  write_file(dir.file("other"), std::vector<uint8_t>(10, 0));
  ASSERT_EQ(rename(dir.file("other").c_str(), path.c_str()), 0);
  ASSERT_TRUE(read_icon_row(&icon, image, 0, false, colour, mask));
  EXPECT_EQ(colour[0] >> 4, fixture.pixels[0]);
  close_icon_file(&file);
}

}  // namespace
