// What the run does with each name it is given: an icon is converted, and with -r a folder is
// walked and every icon below it converted; the GIFs go beside their icons or, with -o, into
// the output tree.
#ifndef KORVANE_CONVERT_CONVERT_NAMED_H
#define KORVANE_CONVERT_CONVERT_NAMED_H

#include "cli/settings.h"

// Converts what name names with the settings, and writes its report lines.
void convert_named(const Settings &settings, const char *name);

// Closes the output tree of the run, as at its end.
void forget_output_tree();

#endif
