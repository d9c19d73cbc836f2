// The GIF's colour table for an image: its size, and the index that a transparent GIF's masked
// pixels take.
#ifndef KORVANE_CONVERT_GIF_COLOUR_TABLE_H
#define KORVANE_CONVERT_GIF_COLOUR_TABLE_H

#include "cli/settings.h"
#include "icon/icon_reader.h"

struct ColourTable {
  int size = kPaletteSize;  // entries: the palette's, then black, a power of two
  int transparent = -1;     // -g's index, or -1
  bool fits = true;         // false: -g finds no index that no unmasked pixel uses
};

// A 16-colour image's table is its 16 colours, or with -g those and 16 of black, index 16
// transparent. An image of 2 or 256 colours keeps its palette in its order; the table is the
// smallest power of two, at least 2, that holds the palette, every index a pixel is written
// with, the -b index and -t's. With -g the transparent index is the first from the palette's
// size up that no unmasked pixel takes, or for a whole palette of 256 the highest that none
// takes. The image's rows must be read whole (read_rows) before.
ColourTable colour_table(IconStream *icon, const IconImage &image, const Settings &settings);

#endif
