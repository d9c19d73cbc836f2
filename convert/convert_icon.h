// Converting one icon file into a GIF file next to it.
#ifndef KORVANE_CONVERT_CONVERT_ICON_H
#define KORVANE_CONVERT_CONVERT_ICON_H

// Converts the icon with the current settings and writes its report line. A file that cannot
// be opened is skipped without a word.
void convert_icon(const char *name);

// Writes the text of a giflib error code to standard error.
void report_gif_error(int code);

// The program's text for a giflib error code, or nullptr when it has none.
const char *gif_error_text(int code);

#endif
