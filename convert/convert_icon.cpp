#include "convert/convert_icon.h"

#include <cstdio>
#include <string>

#include <gif_lib.h>

#include "cli/identity.h"
#include "cli/settings.h"
#include "convert/gif_errors.h"
#include "convert/output_file.h"
#include "convert/pixel_map.h"
#include "convert/shown_name.h"
#include "icon/icon_reader.h"
#include "platform/terminal.h"

namespace {

enum class Outcome { kWritten, kIconError, kGifError };

constexpr int kColourResolution = 2;

void report_icon_error() {
  print_out(" => [ICO read error - perhaps not \"common\" ICO format?]\n");
}

void report_gif_failure(int code) {
  print_out(" => [GIF error (code %d): ", code);
  // The text goes to standard error, which is never buffered; flush what came before it.
  flush_out();
  report_gif_error(code);
  print_out("]\n\n");
}

void dump_palette(const IconImage &image) {
  for (int i = 0; i < kPaletteSize; ++i) {
    const Rgb &entry = image.palette[i];
    print_out(" [%02d] r=%03d g=%03d b=%03d%s", i, entry.red, entry.green, entry.blue,
              i < kPaletteSize - 1 ? "\n" : "");
  }
}

bool put_descriptors(GifFileType *gif, const IconImage &image) {
  GifColorType colours[kPaletteSize];
  for (int i = 0; i < kPaletteSize; ++i) {
    colours[i] = GifColorType{image.palette[i].red, image.palette[i].green, image.palette[i].blue};
  }
  // giflib copies the map; this one lives only for the call.
  ColorMapObject map = {kPaletteSize, 4, false, colours};
  int width = image.width * settings.magnification;
  int height = image.height * settings.magnification;
  return EGifPutScreenDesc(gif, width, height, kColourResolution, settings.background, &map) ==
             GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
}

// Each icon row, top row first, mapped and written magnification times.
Outcome put_rows(GifFileType *gif, IconStream *icon, const IconImage &image) {
  const bool with_mask = settings.transparent_colour != -1;
  const int line_length = image.width * settings.magnification;
  const PixelMap map = make_pixel_map(settings);
  uint8_t colour[kColourRowBytes];
  uint8_t mask[kMaskRowBytes];
  GifPixelType line[kMaxLineBytes];
  for (int row = 0; row < image.height; ++row) {
    if (!read_icon_row(icon, image, row, with_mask, colour, mask)) {
      return Outcome::kIconError;
    }
    map_row(map, colour, mask, image.width, line);
    for (int copy = 0; copy < settings.magnification; ++copy) {
      if (EGifPutLine(gif, line, line_length) != GIF_OK) {
        return Outcome::kGifError;
      }
    }
  }
  return Outcome::kWritten;
}

Outcome put_image(GifFileType *gif, IconStream *icon, const IconImage &image) {
  if (!put_descriptors(gif, image)) {
    return Outcome::kGifError;
  }
  Outcome rows = put_rows(gif, icon, image);
  if (rows != Outcome::kWritten) {
    return rows;
  }
  static const std::string kComment = std::string(kProgramName) + " - " + kAuthorshipNotice;
  return EGifPutComment(gif, kComment.c_str()) == GIF_OK ? Outcome::kWritten : Outcome::kGifError;
}

// Writes the GIF and closes it on every path; the close's own error counts only when all
// before it went well.
void write_gif(GifFileType *gif, IconStream *icon, const IconImage &image,
               const std::string &name) {
  Outcome outcome = put_image(gif, icon, image);
  int code = gif->Error;
  int close_code = E_GIF_SUCCEEDED;
  bool closed = EGifCloseFile(gif, &close_code) == GIF_OK;
  if (outcome == Outcome::kIconError) {
    report_icon_error();
  } else if (outcome == Outcome::kGifError) {
    report_gif_failure(code);
  } else if (!closed) {
    report_gif_failure(close_code);
  } else {
    std::string shown;
    print_out(" => %s\n", shown_name(name.c_str(), &shown));
  }
}

void convert_open_icon(IconStream *icon, const char *name) {
  IconImage image;
  if (!read_icon_header(icon, &image)) {
    report_icon_error();
    return;
  }
  std::string gif_name;
  int error = E_GIF_SUCCEEDED;
  GifFileType *gif = create_gif(name, *icon, &gif_name, &error);
  if (gif == nullptr) {
    report_gif_failure(error);
    return;
  }
  if (settings.dump_palette) {
    dump_palette(image);
  }
  write_gif(gif, icon, image, gif_name);
}

}  // namespace

void convert_icon(const char *name) {
  IconStream icon;
  if (!open_icon(name, &icon)) {
    return;
  }
  std::string shown;
  print_out("%s%s", shown_name(name, &shown), settings.dump_palette ? ":\n" : "");
  convert_open_icon(&icon, name);
  close_icon(&icon);
}
