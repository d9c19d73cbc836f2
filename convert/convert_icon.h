// Converting one icon file into a GIF file next to it.
#ifndef KORVANE_CONVERT_CONVERT_ICON_H
#define KORVANE_CONVERT_CONVERT_ICON_H

#include <string>

// Converts the icon with the current settings and writes its report line. A file that cannot
// be opened is skipped without a word. When the GIF is written whole and written is given,
// *written is set to the GIF's name, as the report line shows it before any display change.
void convert_icon(const char *name, std::string *written = nullptr);

#endif
