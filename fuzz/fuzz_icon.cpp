// Any bytes as an icon, converted in memory under the settings its first two bytes choose.
// Whatever the converter writes for an icon whose rows are all there must be a GIF of the
// icon's size, and the converter must say it wrote it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gif_lib.h>

#include "cli/settings.h"
#include "convert/gif_colour_table.h"
#include "convert/gif_sink.h"
#include "convert/gif_writer.h"
#include "icon/icon_reader.h"

namespace {

// Byte 0: bit 0 transparency, bit 1 colour replacement, bit 2 palette dump, bits 3-4 the
// magnification, bit 5 a transparent GIF89a, bit 6 every 16-colour image of the directory (-a),
// bit 7 images of 2 and 256 colours and cursors too (-p).
// Byte 1: the convert colour (high nibble) and the transparent one (low).
Settings choose(uint8_t flags, uint8_t colours) {
  static const int16_t kMagnifications[] = {1, 2, 7, 16};
  Settings s;
  s.magnification = kMagnifications[(flags >> 3) & 3];
  s.transparent_colour = static_cast<int16_t>(flags & 1 ? colours & 15 : -1);
  s.convert_colour = static_cast<int16_t>(flags & 2 ? colours >> 4 : -1);
  s.background = static_cast<int16_t>((colours * 7) & 15);
  s.dump_palette = (flags & 4) != 0;
  s.transparent_gif = (flags & 0x20) != 0;
  s.all_images = (flags & 0x40) != 0;
  s.palette_images = (flags & 0x80) != 0;
  return s;
}

// Reads the icon the way the converter does; true when every row it needs is there.
bool readable(const MemoryBytes &bytes, const Settings &s, IconImage *image) {
  IconStream icon;
  icon.bytes = memory_source(&bytes);
  bool ok = read_icon_header(&icon, image, s.palette_images);
  uint8_t colour[kColourRowBytes];
  uint8_t mask[kMaskRowBytes];
  for (int row = 0; ok && row < image->height; ++row) {
    ok = read_icon_row(&icon, *image, row, s.transparent_colour != -1 || s.transparent_gif, colour,
                       mask);
  }
  return ok;
}

struct GifReader {
  const std::vector<uint8_t> *bytes;
  size_t at;
};

int read_gif_bytes(GifFileType *gif, GifByteType *buffer, int length) {
  auto *reader = static_cast<GifReader *>(gif->UserData);
  const size_t left = reader->bytes->size() - reader->at;
  const size_t wanted = length < 0 ? 0 : static_cast<size_t>(length);
  const size_t got = wanted < left ? wanted : left;
  std::memcpy(buffer, reader->bytes->data() + reader->at, got);
  reader->at += got;
  return static_cast<int>(got);
}

// The GIF is one image of the icon's size whose table holds the palette, the background and
// every index its pixels have: none is cut to fit.
void check_gif(const std::vector<uint8_t> &bytes, const IconImage &image, const Settings &s) {
  GifReader reader = {&bytes, 0};
  int error = 0;
  GifFileType *gif = DGifOpen(&reader, read_gif_bytes, &error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK || gif->ImageCount != 1 ||
      gif->SWidth != image.width * s.magnification ||
      gif->SHeight != image.height * s.magnification || gif->SBackGroundColor != s.background ||
      gif->SColorMap == nullptr || gif->SColorMap->ColorCount < image.palette_size ||
      gif->SColorMap->ColorCount <= s.background) {
    std::abort();
  }
  const SavedImage &saved = gif->SavedImages[0];
  const size_t pixels = static_cast<size_t>(gif->SWidth) * static_cast<size_t>(gif->SHeight);
  for (size_t i = 0; i < pixels; ++i) {
    if (saved.RasterBits[i] >= gif->SColorMap->ColorCount) {
      std::abort();
    }
  }
  DGifCloseFile(gif, &error);
}

// The image written as a GIF into memory, under the settings; none where -g finds no index
// left for the transparent one (*no_index).
GifOutcome write_in_memory(IconStream *icon, const IconImage &image, const Settings &settings,
                           std::vector<uint8_t> *written, bool *no_index = nullptr) {
  GifSink sink;
  sink_to_memory(written, &sink);
  int error = 0;
  GifFileType *gif = open_gif_writer(&sink, &error);
  if (gif == nullptr) {
    std::abort();
  }
  int code = 0;
  read_rows(icon, image);
  const ColourTable table = colour_table(icon, image, settings);
  if (!table.fits) {
    EGifCloseFile(gif, &error);
    if (no_index != nullptr) {
      *no_index = true;
    }
    return GifOutcome::kIconError;
  }
  return write_gif_image(gif, &sink, icon, image, table, settings, &code);
}

// -a: every 16-colour image the directory names, each into a GIF of its own; one whose rows
// are all there must be written whole, of its size. The first 8 images are converted, at most
// twice their size, so that an input of many 256-pixel images stays quick to run.
void convert_every_image(const MemoryBytes &bytes, Settings settings) {
  IconStream directory;
  directory.bytes = memory_source(&bytes);
  int count = 0;
  if (!read_image_count(&directory, &count, settings.palette_images)) {
    return;
  }
  if (settings.magnification > 2) {
    settings.magnification = 2;
  }
  const std::vector<uint64_t> positions = image_positions(&directory, count);
  int converted = 0;
  for (int i = 0; i < count && converted < 8; ++i) {
    IconImage image;
    ImageEntry entry;
    if (!read_image(&directory, i, positions, &image, &entry, settings.palette_images)) {
      continue;
    }
    if (image.width < 1 || image.width > kMaxImageSide || image.height < 1 ||
        image.height > kMaxImageSide) {
      std::abort();
    }
    ++converted;
    IconStream icon;
    icon.bytes = directory.bytes;
    std::vector<uint8_t> written;
    if (write_in_memory(&icon, image, settings, &written) == GifOutcome::kWritten) {
      check_gif(written, image, settings);
    }
  }
}

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer calls it by this name
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) {
    return 0;
  }
  const Settings settings = choose(data[0], data[1]);
  const MemoryBytes bytes = {data + 2, size - 2};
  if (settings.all_images) {
    convert_every_image(bytes, settings);
    return 0;
  }
  IconStream icon;
  icon.bytes = memory_source(&bytes);
  IconImage image;
  if (!read_icon_header(&icon, &image, settings.palette_images)) {
    return 0;
  }
  std::vector<uint8_t> written;
  bool no_index = false;
  const GifOutcome outcome = write_in_memory(&icon, image, settings, &written, &no_index);
  IconImage again;
  if (!no_index && readable(bytes, settings, &again)) {
    if (outcome != GifOutcome::kWritten) {
      std::abort();
    }
    check_gif(written, image, settings);
  }
  return 0;
}
