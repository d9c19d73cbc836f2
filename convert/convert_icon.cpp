#include "convert/convert_icon.h"

#include <cstdio>
#include <string>

#include <gif_lib.h>

#include "convert/file_sink.h"
#include "convert/gif_errors.h"
#include "convert/gif_writer.h"
#include "convert/icon_file.h"
#include "convert/output_file.h"
#include "convert/shown_name.h"
#include "icon/icon_reader.h"
#include "platform/console.h"

namespace {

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

void report(GifOutcome outcome, int code, const std::string &gif_name) {
  if (outcome == GifOutcome::kIconError) {
    report_icon_error();
  } else if (outcome == GifOutcome::kGifError) {
    report_gif_failure(code);
  } else {
    std::string shown;
    print_out(" => %s\n", shown_name(gif_name.c_str(), &shown));
  }
}

// The GIF written into its file, which is closed on every path; a close that fails after all
// went well is a GIF error of its own. True when the whole GIF was written.
bool write_gif_file(OpenedFile *output, IconStream *icon, const IconImage &image,
                    const Settings &settings, const std::string &gif_name) {
  GifSink sink;
  sink_to_file(output, &sink);
  int error = E_GIF_SUCCEEDED;
  GifFileType *gif = open_gif_writer(&sink, &error);
  if (gif == nullptr) {
    close_file(output);
    report_gif_failure(error);
    return false;
  }
  if (settings.dump_palette) {
    dump_palette(image);
  }
  int code = E_GIF_SUCCEEDED;
  GifOutcome outcome = write_gif_image(gif, &sink, icon, image, settings, &code);
  if (!close_output(output) && outcome == GifOutcome::kWritten) {
    outcome = GifOutcome::kGifError;
    code = E_GIF_ERR_CLOSE_FAILED;
  }
  report(outcome, code, gif_name);
  return outcome == GifOutcome::kWritten;
}

void convert_open_icon(const Settings &settings, const IconFile &file, const char *name,
                       std::string *written) {
  IconStream icon;
  icon.bytes = file_source(&file.file);
  IconImage image;
  if (!read_icon_header(&icon, &image)) {
    report_icon_error();
    return;
  }
  std::string gif_name;
  OpenedFile output;
  if (!create_gif(name, file, &gif_name, &output)) {
    report_gif_failure(E_GIF_ERR_OPEN_FAILED);
    return;
  }
  if (write_gif_file(&output, &icon, image, settings, gif_name) && written != nullptr) {
    *written = gif_name;
  }
}

}  // namespace

void convert_icon(const Settings &settings, const char *name, std::string *written) {
  IconFile file;
  if (!open_icon_file(name, &file)) {
    return;
  }
  std::string shown;
  print_out("%s%s", shown_name(name, &shown), settings.dump_palette ? ":\n" : "");
  convert_open_icon(settings, file, name, written);
  close_icon_file(&file);
}
