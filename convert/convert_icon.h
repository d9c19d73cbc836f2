// Converting one icon file into a GIF file next to it.
#ifndef KORVANE_CONVERT_CONVERT_ICON_H
#define KORVANE_CONVERT_CONVERT_ICON_H

#include <cstdint>
#include <string>
#include <vector>

#include "cli/settings.h"
#include "convert/gif_place.h"
#include "platform/files.h"

// What became of an icon, as its report line says it; the page takes these numbers.
// kRepeated: an entry that lists an image, or an icon group's data, that an earlier entry of the
// file listed; nothing is written for it.
enum class Outcome { kSkipped = 0, kWritten = 1, kIconError = 2, kGifError = 3, kRepeated = 4 };

// One line of an icon's report. It starts with the icon's name and, for a GIF written whole,
// ends with " => ", shown_gif and a line end.
struct ReportLine {
  Outcome outcome = Outcome::kSkipped;
  std::string gif;        // the GIF's name when it was written whole, else empty
  std::string shown_gif;  // the GIF's name as the line shows it, when written whole
  // Where keep_pictures is set, for a GIF written whole: the image it was made from, as an
  // icon file of that one image, and the GIF's bytes as they were written.
  std::vector<uint8_t> picture;
  std::vector<uint8_t> gif_bytes;
};

// An icon's report, for a front end that shows its parts apart: one line, or with -a one for
// each GIF of the file.
struct IconReport {
  Outcome outcome = Outcome::kSkipped;  // the last line's; skipped: it could not be opened
  std::string shown_icon;               // the icon's name as each line shows it
  std::vector<ReportLine> lines;        // each line, where keep_lines is set
  bool keep_lines = true;
  bool keep_pictures = false;
  // Where count_all_images is set, for an icon file that a run without -a refuses: how many of
  // its images -a would convert.
  bool count_all_images = false;
  int images_with_all = 0;
  ReportLine last;  // the last line
  // When set, called as each line is complete, once it has been written out.
  void (*line_ended)() = nullptr;
};

// Where an icon is found and where its GIFs go: by its name and beside it, unless these say
// otherwise. Both are only borrowed.
struct IconPlace {
  const OpenedFolder *folder = nullptr;  // the open folder it lies in (a walk's), or nullptr
  const GifPlace *gifs = nullptr;        // the output tree's folder for its GIFs, or nullptr
};

// Converts the icon with the settings and writes its report lines. A file that cannot be
// opened is skipped without a word. With report, says what became of it.
void convert_icon(const Settings &settings, const char *name, IconReport *report = nullptr,
                  const IconPlace &place = IconPlace());

#endif
