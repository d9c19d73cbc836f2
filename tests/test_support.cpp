/*
 * Helpers shared by the tests: temporary folders, capture of the program's output, decoding of GIF
 * files and a direct reckoning of the pixels a conversion should give. run_arguments resets the
 * scanner and runs process_arguments inside capture_console, which points descriptors 1 and 2 at
 * files in a TempDir and reads them back. decode_gif reads a file both as raw bytes and through
 * giflib, so tests can check its layout as well as its picture.
 */
#include "tests/test_support.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include <gif_lib.h>

#include "app/run.h"
#include "cli/scanner.h"
#include "cli/settings.h"
#include "platform/console.h"

namespace {

// $TMPDIR when set; otherwise memory-backed /dev/shm where there is one, since the tests make
// and remove many thousands of small files. On Windows the system's own temporary folder, with
// its drive: a name that begins with "/" is a switch there.
std::filesystem::path temp_root() {
#ifndef _WIN32
  std::error_code error;
  // The form with an error code gives false where /dev/shm does not exist, instead of throwing.
  if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm", error)) {
    return "/dev/shm";
  }
#endif
  return std::filesystem::temp_directory_path();
}

}  // namespace

const std::string kPrompt = "Press ESC to quit, any other key to convert .ICO's to .GIF's! \n";
const std::string kIcoError = " => [ICO read error - perhaps not \"common\" ICO format?]\n";
const std::string kGifError1 = " => [GIF error (code 1): ]\n\n";

// Narrows the numbers to the 16-bit fields. Settings not named here, transparent_gif among them,
// keep their defaults; -1 turns either colour option off.
Settings settings_of(int magnification, int background, int convert, int transparent, bool dump) {
  Settings s;
  s.magnification = static_cast<int16_t>(magnification);
  s.background = static_cast<int16_t>(background);
  s.convert_colour = static_cast<int16_t>(convert);
  s.transparent_colour = static_cast<int16_t>(transparent);
  s.dump_palette = dump;
  return s;
}

#ifndef _WIN32
int exit_code(int status) {
  // A run ended by a signal gives -1, which no exit status, 0 to 255, can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

std::string report_lines(const std::string &out) {
  size_t prompt = out.find(kPrompt);
  // Without a prompt the whole output is returned behind a mark, so that a failed comparison shows
  // it.
  return prompt == std::string::npos ? "(no prompt) " + out : out.substr(prompt + kPrompt.size());
}

#ifndef _WIN32
std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  // A short read does not end the loop, only 0 or an error does. On Linux the master of a
  // pseudo-terminal gives an error once the other side is closed.
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

#endif

TempDir::TempDir() {
  // One generator for the process, seeded once; test programs running side by side differ by their
  // seeds.
  static std::mt19937_64 names{std::random_device{}()};
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    std::filesystem::path candidate = temp_root() / ("korvane-test-" + std::to_string(names()));
    std::error_code error;
    // create_directory gives false for a folder that already exists, so one left by another run is
    // not taken over and the next name is tried.
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = candidate.string();
    }
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A destructor must not throw, so a failure to remove something is ignored.
  std::filesystem::remove_all(path_, ignored);
}

namespace {

std::string read_text(const std::string &path) {
  std::vector<uint8_t> bytes = read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

// Standard output and error are descriptors 1 and 2 on every system; dup2 onto them also makes
// the new file the system's standard handle on Windows.
int redirect(int fd, const std::string &path) {
  int saved = dup(fd);
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(file, fd);
  close(file);
  return saved;
}

void restore(int fd, int saved) {
  dup2(saved, fd);
  close(saved);
}

}  // namespace

Console capture_console(const std::function<void()> &work) {
  TempDir dir;
  // Text buffered before the switch would otherwise end up in the captured output.
  std::fflush(stdout);
  std::fflush(stderr);
  int saved_out = redirect(1, dir.file("out"));
  int saved_err = redirect(2, dir.file("err"));
  work();
  // The program's own buffer and those of stdio must be emptied while the descriptors still lead
  // to the files.
  flush_out();
  std::fflush(stdout);
  std::fflush(stderr);
  restore(1, saved_out);
  restore(2, saved_err);
  return Console{read_text(dir.file("out")), read_text(dir.file("err"))};
}

Console run_arguments(std::vector<std::string> args) {
  std::vector<char *> argv;
  argv.reserve(args.size());
  for (std::string &arg : args) {
    // The pointers lead into args, which is a copy held here and not resized until the call is
    // over.
    argv.push_back(arg.data());
  }
  // scan_next goes on from the state the last scan left, so each run needs a fresh one.
  scanner = ScannerState{};
  return capture_console([&] { process_arguments(static_cast<int>(argv.size()), argv.data()); });
}

namespace {

void read_comments(const ExtensionBlock *blocks, int count, std::vector<std::string> *comments) {
  for (int i = 0; i < count; ++i) {
    if (blocks[i].Function == COMMENT_EXT_FUNC_CODE) {
      comments->emplace_back(reinterpret_cast<const char *>(blocks[i].Bytes),
                             static_cast<size_t>(blocks[i].ByteCount));
    }
  }
}

// Needs a file that DGifSlurp has read and that holds an image, as SavedImages[0] is used without
// a check.
void read_slurped(const GifFileType *gif, DecodedGif *decoded) {
  decoded->width = gif->SWidth;
  decoded->height = gif->SHeight;
  decoded->background = gif->SBackGroundColor;
  for (int i = 0; gif->SColorMap != nullptr && i < gif->SColorMap->ColorCount; ++i) {
    const GifColorType &c = gif->SColorMap->Colors[i];
    decoded->palette.push_back(Rgb{c.Red, c.Green, c.Blue});
  }
  const SavedImage &image = gif->SavedImages[0];
  decoded->image_left = image.ImageDesc.Left;
  decoded->image_top = image.ImageDesc.Top;
  decoded->image_width = image.ImageDesc.Width;
  decoded->image_height = image.ImageDesc.Height;
  size_t size =
      static_cast<size_t>(image.ImageDesc.Width) * static_cast<size_t>(image.ImageDesc.Height);
  decoded->pixels.assign(image.RasterBits, image.RasterBits + size);
  // giflib keeps the extensions before an image with that image and those after the last image
  // with the file, so comments are gathered from both lists.
  read_comments(image.ExtensionBlocks, image.ExtensionBlockCount, &decoded->comments);
  read_comments(gif->ExtensionBlocks, gif->ExtensionBlockCount, &decoded->comments);
  GraphicsControlBlock control;
  decoded->has_control =
      DGifSavedExtensionToGCB(const_cast<GifFileType *>(gif), 0, &control) == GIF_OK;
  if (decoded->has_control) {
    decoded->transparent_index = control.TransparentColor;
  }
}

}  // namespace

DecodedGif decode_gif(const std::string &path) {
  DecodedGif decoded;
  decoded.bytes = read_file(path);
  // 13 bytes of header and screen descriptor, 48 of a table of 16 colours, 10 of an image
  // descriptor. A shorter file comes back with only its bytes filled in.
  if (decoded.bytes.size() < 13 + 48 + 10) {
    return decoded;
  }
  decoded.signature.assign(decoded.bytes.begin(), decoded.bytes.begin() + 6);
  decoded.screen_flags = decoded.bytes[10];
  // The image descriptor: after the colour table and, in a GIF89a, a control extension of 8
  // bytes.
  size_t descriptor = 13 + 3 * (size_t{1} << ((decoded.screen_flags & 7) + 1));
  if (descriptor < decoded.bytes.size() && decoded.bytes[descriptor] == 0x21) {
    descriptor += 8;
  }
  if (descriptor + 10 >= decoded.bytes.size()) {
    return decoded;
  }
  decoded.image_flags = decoded.bytes[descriptor + 9];
  decoded.image_data = descriptor + 10;
  int error = 0;
  GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    return decoded;
  }
  // If this fails, the fields taken from the raw bytes are still returned, and the file is closed
  // either way.
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
    read_slurped(gif, &decoded);
    decoded.ok = true;
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

bool read_header_of(const std::vector<uint8_t> &bytes, IconImage *image) {
  const MemoryBytes memory{bytes.data(), bytes.size()};
  IconStream icon;
  icon.bytes = memory_source(&memory);
  return read_icon_header(&icon, image);
}

std::vector<uint8_t> expected_pixels(const IconFixture &icon, const Settings &settings) {
  const int m = settings.magnification;
  const int width = icon.image_width();
  std::vector<uint8_t> pixels;
  for (int y = 0; y < icon.image_height() * m; ++y) {
    for (int x = 0; x < width * m; ++x) {
      // Integer division maps each block of m by m pixels to one of the icon: with width 16 and m
      // = 2, x = 5 and y = 3 give 1 * 16 + 2 = 18.
      size_t source = static_cast<size_t>(y / m) * width + x / m;
      uint8_t pixel = icon.pixels[source];
      if (settings.convert_colour != -1 && pixel == settings.convert_colour) {
        pixel = static_cast<uint8_t>(settings.background);
      }
      const bool masked = !icon.mask.empty() && icon.mask[source] != 0;
      // The mask is applied after the colour conversion and so wins over it. In a transparent GIF
      // a masked pixel gets 16, one past the icon's colours 0 to 15, even if transparent_colour is
      // set.
      if (settings.transparent_gif && masked) {
        pixel = 16;
      } else if (settings.transparent_colour != -1 && masked) {
        pixel = static_cast<uint8_t>(settings.transparent_colour);
      }
      pixels.push_back(pixel);
    }
  }
  return pixels;
}

bool file_exists(const std::string &path) {
  std::error_code error;
  // symlink_status does not follow a link, so a link that leads nowhere counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::vector<std::string> not_regular_files(const TempDir &dir) {
  std::filesystem::create_directory(dir.file("dir.ico"));
#ifdef _WIN32
  return {dir.file("dir.ico"), "NUL", "nul.ico", "CON", "COM1"};
#else
  // Opening a fifo for reading waits for a writer, and /dev/zero never ends, so code that reads
  // these names without checking their kind would hang.
  mkfifo(dir.file("fifo.ico").c_str(), 0600);
  return {dir.file("dir.ico"), dir.file("fifo.ico"), "/dev/zero"};
#endif
}
