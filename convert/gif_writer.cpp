#include "convert/gif_writer.h"

#include <string>

#include "cli/identity.h"
#include "convert/pixel_map.h"

namespace {

constexpr int kColourResolution = 2;

// A transparent GIF's Graphic Control Extension: the transparent index, no delay, no disposal.
bool put_transparency(GifFileType *gif, int index) {
  GraphicsControlBlock control = {};
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  control.UserInputFlag = false;
  control.DelayTime = 0;
  control.TransparentColor = index;
  GifByteType block[4];
  const size_t size = EGifGCBToExtension(&control, block);
  return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(size), block) == GIF_OK;
}

int bits_of(int table_size) {
  int bits = 1;
  while ((1 << bits) < table_size) {
    ++bits;
  }
  return bits;
}

// The screen with the icon's palette and the table's black after it: for a 16-colour image 16
// entries, or for a transparent GIF (GIF89a) 32. giflib writes the signature with the screen, so
// the version is set before. A 16-colour image's GIF keeps its colour resolution of 2.
bool put_descriptors(GifFileType *gif, const IconImage &image, const ColourTable &table,
                     const Settings &settings) {
  GifColorType colours[kMaxPaletteSize] = {};
  for (int i = 0; i < image.palette_size; ++i) {
    colours[i] = GifColorType{image.palette[i].red, image.palette[i].green, image.palette[i].blue};
  }
  const bool transparent = table.transparent != -1;
  // giflib copies the map; this one lives only for the call.
  ColorMapObject map = {table.size, bits_of(table.size), false, colours};
  if (transparent) {
    EGifSetGifVersion(gif, true);
  }
  const int resolution = image.bits == 4 ? kColourResolution : bits_of(table.size);
  int width = image.width * settings.magnification;
  int height = image.height * settings.magnification;
  return EGifPutScreenDesc(gif, width, height, resolution, settings.background, &map) == GIF_OK &&
         (!transparent || put_transparency(gif, table.transparent)) &&
         EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
}

// Each icon row, top row first, mapped and written magnification times.
GifOutcome put_rows(GifFileType *gif, IconStream *icon, const IconImage &image,
                    const ColourTable &table, const Settings &settings) {
  const int line_length = image.width * settings.magnification;
  const PixelMap map = make_pixel_map(settings, table.transparent);
  const bool with_mask = map.transparent != -1;
  uint8_t colour[kColourRowBytes];
  uint8_t mask[kMaskRowBytes];
  GifPixelType line[kMaxLineBytes];
  for (int row = 0; row < image.height; ++row) {
    if (!read_icon_row(icon, image, row, with_mask, colour, mask)) {
      return GifOutcome::kIconError;
    }
    map_row(map, image.bits, colour, mask, image.width, line);
    for (int copy = 0; copy < settings.magnification; ++copy) {
      if (EGifPutLine(gif, line, line_length) != GIF_OK) {
        return GifOutcome::kGifError;
      }
    }
  }
  return GifOutcome::kWritten;
}

GifOutcome put_image(GifFileType *gif, IconStream *icon, const IconImage &image,
                     const ColourTable &table, const Settings &settings) {
  if (!put_descriptors(gif, image, table, settings)) {
    return GifOutcome::kGifError;
  }
  GifOutcome rows = put_rows(gif, icon, image, table, settings);
  if (rows != GifOutcome::kWritten) {
    return rows;
  }
  static const std::string kComment = std::string(kProgramName) + " - " + kAuthorshipNotice;
  return EGifPutComment(gif, kComment.c_str()) == GIF_OK ? GifOutcome::kWritten
                                                         : GifOutcome::kGifError;
}

}  // namespace

GifFileType *open_gif_writer(GifSink *sink, int *error) {
  return EGifOpen(sink, put_gif_bytes, error);
}

// giflib's close has no file to close here and always succeeds: whatever it could not write,
// the sink knows.
GifOutcome write_gif_image(GifFileType *gif, GifSink *sink, IconStream *icon,
                           const IconImage &image, const ColourTable &table,
                           const Settings &settings, int *code) {
  GifOutcome outcome = put_image(gif, icon, image, table, settings);
  *code = gif->Error;
  int close_code = E_GIF_SUCCEEDED;
  EGifCloseFile(gif, &close_code);
  const bool flushed = flush_sink(sink);
  if (outcome == GifOutcome::kWritten && !flushed) {
    *code = E_GIF_ERR_CLOSE_FAILED;
    return GifOutcome::kGifError;
  }
  return outcome;
}
