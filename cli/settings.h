// The conversion settings in force for the next icon named, and how a switch value is read.
// The run loop, or the page's entry, owns the one Settings of a run and hands it to the
// converter.
#ifndef KORVANE_CLI_SETTINGS_H
#define KORVANE_CLI_SETTINGS_H

#include <cstdint>
#include <string>

struct Settings {
  int16_t magnification = 1;        // 1..16: each icon pixel becomes an N by N block
  int16_t background = 0;           // 0..15: GIF background index, also what convert_colour becomes
  int16_t convert_colour = -1;      // 0..15, or -1 for off
  int16_t transparent_colour = -1;  // 0..15, or -1 for off
  bool dump_palette = false;
  bool transparent_gif = false;  // GIF89a, the icon's mask as a transparent colour
  bool whole_names = false;      // the GIF takes the icon's whole base name, not its first 8
  bool all_images = false;       // every 16-colour image of a file, each to a GIF of its own
  bool palette_images = false;   // images of 2 and 256 colours too, their palettes kept; cursors
  bool walk_folders = false;     // a folder named is walked: every icon below it is converted
  std::string output_tree;       // the folder the GIFs go into, as named; empty: beside each icon
};

// Parses a switch value the way atoi does, keeping the low 16 bits of the number.
int16_t parse_value(const char *text);

#endif
