#ifndef KORVANE_CONVERT_OUTPUT_FILE_H
#define KORVANE_CONVERT_OUTPUT_FILE_H

#include <gif_lib.h>

#include "icon/icon_image.h"

// Creates or replaces the GIF file name, with mode 0666 less the umask, and opens it for
// giflib. A name that is not a regular file, or that is the icon being read, is refused
// untouched. On failure returns nullptr with giflib's error code.
GifFileType *create_gif(const char *name, const IconStream &icon, int *error);

#endif
