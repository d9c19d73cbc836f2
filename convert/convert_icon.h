// Converting one icon file into a GIF file next to it.
#ifndef KORVANE_CONVERT_CONVERT_ICON_H
#define KORVANE_CONVERT_CONVERT_ICON_H

#include <string>

#include "cli/settings.h"

// What became of an icon, as its report line says it; the page takes these numbers.
enum class Outcome { kSkipped = 0, kWritten = 1, kIconError = 2, kGifError = 3 };

// The parts of an icon's report, for a front end that shows them apart: the line starts with
// shown_icon and, for a GIF written whole, ends with " => ", shown_gif and a line end.
struct IconReport {
  Outcome outcome = Outcome::kSkipped;  // skipped: it could not be opened, and nothing was said
  std::string gif;                      // the GIF's name when it was written whole, else empty
  std::string shown_icon;               // the icon's name as the line shows it
  std::string shown_gif;                // the GIF's name as the line shows it, when written whole
};

// Converts the icon with the settings and writes its report line. A file that cannot be
// opened is skipped without a word. With report, says what became of it.
void convert_icon(const Settings &settings, const char *name, IconReport *report = nullptr);

#endif
