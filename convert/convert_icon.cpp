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

Outcome report(GifOutcome outcome, int code, const std::string &gif_name, IconReport *said) {
  if (outcome == GifOutcome::kIconError) {
    report_icon_error();
    return Outcome::kIconError;
  }
  if (outcome == GifOutcome::kGifError) {
    report_gif_failure(code);
    return Outcome::kGifError;
  }
  std::string storage;
  said->shown_gif = shown_name(gif_name.c_str(), &storage);
  said->gif = gif_name;
  print_out(" => %s\n", said->shown_gif.c_str());
  return Outcome::kWritten;
}

// The GIF written into its file, which is closed on every path; a close that fails after all
// went well is a GIF error of its own.
Outcome write_gif_file(OpenedFile *output, IconStream *icon, const IconImage &image,
                       const Settings &settings, const std::string &gif_name, IconReport *said) {
  GifSink sink;
  FilePlace place{output, 0};
  sink_to_file(&place, &sink);
  int error = E_GIF_SUCCEEDED;
  GifFileType *gif = open_gif_writer(&sink, &error);
  if (gif == nullptr) {
    close_file(output);
    report_gif_failure(error);
    return Outcome::kGifError;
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
  return report(outcome, code, gif_name, said);
}

Outcome convert_open_icon(const Settings &settings, const IconFile &file, const char *name,
                          IconReport *said) {
  IconStream icon;
  icon.bytes = file_source(&file.file);
  IconImage image;
  if (!read_icon_header(&icon, &image)) {
    report_icon_error();
    return Outcome::kIconError;
  }
  std::string gif_name;
  OpenedFile output;
  if (!create_gif(name, file, settings.whole_names, &gif_name, &output)) {
    report_gif_failure(E_GIF_ERR_OPEN_FAILED);
    return Outcome::kGifError;
  }
  return write_gif_file(&output, &icon, image, settings, gif_name, said);
}

}  // namespace

void convert_icon(const Settings &settings, const char *name, IconReport *report) {
  IconReport unused;
  IconReport *said = report != nullptr ? report : &unused;
  *said = IconReport{};
  IconFile file;
  if (!open_icon_file(name, &file)) {
    return;
  }
  std::string storage;
  said->shown_icon = shown_name(name, &storage);
  print_out("%s%s", said->shown_icon.c_str(), settings.dump_palette ? ":\n" : "");
  said->outcome = convert_open_icon(settings, file, name, said);
  close_icon_file(&file);
}
