// Converting one icon file into a GIF file next to it.
#ifndef KORVANE_CONVERT_CONVERT_ICON_H
#define KORVANE_CONVERT_CONVERT_ICON_H

#include <string>

#include "cli/settings.h"

// Converts the icon with the settings and writes its report line. A file that cannot be
// opened is skipped without a word. When the GIF is written whole and written is given,
// *written is set to the GIF's name, as the report line shows it before any display change.
void convert_icon(const Settings &settings, const char *name, std::string *written = nullptr);

#endif
