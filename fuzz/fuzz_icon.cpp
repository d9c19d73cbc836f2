// Any bytes as an icon file, converted under the settings its first two bytes choose. Whatever
// the converter reports as written must be a GIF of the icon's size.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gif_lib.h>

#include "cli/settings.h"
#include "convert/convert_icon.h"
#include "convert/run_gifs.h"
#include "fuzz/fuzz_files.h"
#include "icon/icon_reader.h"

namespace {

std::string folder;

// Byte 0: bit 0 transparency, bit 1 colour replacement, bit 2 palette dump, bits 3-4 the
// magnification. Byte 1: the convert colour (high nibble) and the transparent one (low).
Settings choose(uint8_t flags, uint8_t colours) {
  static const int16_t kMagnifications[] = {1, 2, 7, 16};
  Settings s;
  s.magnification = kMagnifications[(flags >> 3) & 3];
  s.transparent_colour = static_cast<int16_t>(flags & 1 ? colours & 15 : -1);
  s.convert_colour = static_cast<int16_t>(flags & 2 ? colours >> 4 : -1);
  s.background = static_cast<int16_t>((colours * 7) & 15);
  s.dump_palette = (flags & 4) != 0;
  return s;
}

// Reads the icon the way the converter does; true when every row it needs is there.
bool readable(const std::string &path, const Settings &s, IconImage *image) {
  IconStream icon;
  bool ok = open_icon(path.c_str(), &icon) && read_icon_header(&icon, image);
  uint8_t colour[kColourRowBytes];
  uint8_t mask[kMaskRowBytes];
  for (int row = 0; ok && row < image->height; ++row) {
    ok = read_icon_row(&icon, *image, row, s.transparent_colour != -1, colour, mask);
  }
  close_icon(&icon);
  return ok;
}

void check_gif(const std::string &path, const IconImage &image, const Settings &s) {
  int error = 0;
  GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK || gif->ImageCount != 1 ||
      gif->SWidth != image.width * s.magnification ||
      gif->SHeight != image.height * s.magnification || gif->SBackGroundColor != s.background) {
    std::abort();
  }
  DGifCloseFile(gif, &error);
}

void remove_folder() {
  unlink((folder + "/icon.ico").c_str());
  unlink((folder + "/icon.GIF").c_str());
  rmdir(folder.c_str());
}

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer calls it by this name
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  folder = make_fuzz_folder();
  std::atexit(remove_folder);
  int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);  // the report lines
  close(null);
  return 0;
}

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer calls it by this name
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) {
    return 0;
  }
  const std::string icon_path = folder + "/icon.ico";
  const std::string gif_path = folder + "/icon.GIF";
  write_input(icon_path, data + 2, size - 2);
  unlink(gif_path.c_str());
  settings = choose(data[0], data[1]);
  forget_run_gifs();  // each input is a run of its own
  convert_icon(icon_path.c_str());
  std::fflush(stdout);
  IconImage image;
  if (readable(icon_path, settings, &image)) {
    check_gif(gif_path, image, settings);
  }
  return 0;
}
