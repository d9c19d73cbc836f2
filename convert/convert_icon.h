// Converting one icon file into a GIF file next to it.
#ifndef KORVANE_CONVERT_CONVERT_ICON_H
#define KORVANE_CONVERT_CONVERT_ICON_H

// Converts the icon with the current settings and writes its report line. A file that cannot
// be opened is skipped without a word.
void convert_icon(const char *name);

#endif
