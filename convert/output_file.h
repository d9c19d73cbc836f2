// Creating the GIF beside its icon, under a name no other GIF of the run has.
#ifndef KORVANE_CONVERT_OUTPUT_FILE_H
#define KORVANE_CONVERT_OUTPUT_FILE_H

#include <string>

#include "convert/icon_file.h"

// Creates or replaces the GIF for the icon named icon_name in the icon's folder, with mode 0666
// less the umask, and opens it for writing. The GIF gets the icon's base name cut to 8
// characters, or the whole base name when this run has already made a GIF of another icon
// under the short one; with whole_names, the whole base name at once, and no other. A name that is
// not a regular file, a symbolic link, the icon itself, a file that holds an icon, or a GIF of
// another icon of this run is refused untouched. On success *gif_name is the name used.
// ending goes after the base name, before ".GIF" (an image's, with -a).
bool create_gif(const char *icon_name, const IconFile &icon, bool whole_names,
                const std::string &ending, std::string *gif_name, OpenedFile *output);

// As create_gif, but under that one name: where another GIF of the run has it, *taken is set
// and nothing is opened.
bool create_gif_as(const char *icon_name, const IconFile &icon, bool whole_names,
                   const std::string &ending, std::string *gif_name, OpenedFile *output,
                   bool *taken);

// True when the short name with ending is a GIF this run made of another icon, so that
// create_gif would take the whole base name instead. The file there is only looked at.
bool short_name_taken(const char *icon_name, const IconFile &icon, const std::string &ending);

#endif
