// The program's own texts for giflib's error codes.
#ifndef KORVANE_CONVERT_GIF_ERRORS_H
#define KORVANE_CONVERT_GIF_ERRORS_H

// Writes the text of a giflib error code to standard error.
void report_gif_error(int code);

// The program's text for a giflib error code, or nullptr when it has none.
const char *gif_error_text(int code);

#endif
