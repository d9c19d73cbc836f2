// Temporary folders, captured console output and decoded GIFs for the tests.
#ifndef KORVANE_TESTS_TEST_SUPPORT_H
#define KORVANE_TESTS_TEST_SUPPORT_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "cli/settings.h"
#include "icon/icon_reader.h"
#include "tests/icon_fixture.h"

// A fresh folder, removed with all it holds when the test ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The texts the program writes that many tests look for.
extern const std::string kPrompt;     // the key prompt, with its line end
extern const std::string kIcoError;   // an ICO read error, after the name
extern const std::string kGifError1;  // GIF error 1 with its empty line; the text is on stderr

// The settings the switches -mN -bN -cN -tN (and -d) would make.
Settings settings_of(int magnification, int background = 0, int convert = -1, int transparent = -1,
                     bool dump = false);

#ifndef _WIN32
// The exit code of a waitpid status; -1 when the process did not exit.
int exit_code(int status);
#endif

// The report lines of a run's standard output: what follows the key prompt.
std::string report_lines(const std::string &out);

#ifndef _WIN32
// All that can be read from fd now, until its end (or, on a non-blocking fd, until it is empty).
std::string read_all(int fd);
#endif

struct Console {
  std::string out;
  std::string err;
};

// Runs work with standard output and standard error sent to files, and returns what it wrote.
Console capture_console(const std::function<void()> &work);

// Runs the argument scan over args (the program name first) from fresh settings and scanner
// state, converting as the run loop does, and returns what it wrote.
Console run_arguments(std::vector<std::string> args);

struct DecodedGif {
  bool ok = false;
  std::string signature;  // the first six bytes
  int width = 0;
  int height = 0;
  uint8_t screen_flags = 0;
  int background = -1;
  uint8_t image_flags = 0;
  size_t image_data = 0;       // where the image data starts: its LZW minimum code size
  bool has_control = false;    // a Graphic Control Extension came with the image
  int transparent_index = -1;  // its transparent colour, or -1
  int image_left = -1;         // the image descriptor's position and size
  int image_top = -1;
  int image_width = 0;
  int image_height = 0;
  std::vector<Rgb> palette;
  std::vector<uint8_t> pixels;  // colour indices, top row first
  std::vector<std::string> comments;
  std::vector<uint8_t> bytes;  // the whole file
};

// Decodes a GIF with giflib's own decoder and reads the header bytes directly.
DecodedGif decode_gif(const std::string &path);

// What the converter must write for icon under the settings: one index per output pixel.
std::vector<uint8_t> expected_pixels(const IconFixture &icon, const Settings &settings);

// Reads the header of an icon held in bytes; false where the reader refuses it.
bool read_header_of(const std::vector<uint8_t> &bytes, IconImage *image);

bool file_exists(const std::string &path);

// Makes in dir what only looks like a file: a folder and, where the system has them, a FIFO;
// returns their names with a device that never ends (/dev/zero; on Windows NUL, also as
// nul.ico, CON and COM1).
std::vector<std::string> not_regular_files(const TempDir &dir);

#endif
