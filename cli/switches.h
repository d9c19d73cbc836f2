// The switches, one row each: the letters the scanner accepts, what each switch does to the
// settings and the usage screen's lines are all made from this table.
#ifndef KORVANE_CLI_SWITCHES_H
#define KORVANE_CLI_SWITCHES_H

#include <cstddef>
#include <cstdint>

#include "cli/settings.h"

enum class SwitchKind {
  kEndsScan,  // no switch letter: the scan ends there, as at any unknown letter
  kFlag,      // turns its setting on; a value is ignored
  kValue,     // sets its setting to the value, brought into the range
  kFolder,    // sets its setting to the value, a folder's name, as it is
};

struct Switch {
  char letter;  // in lower case; either case is accepted
  SwitchKind kind;
  int16_t Settings::*value;  // what a kValue switch sets
  bool Settings::*flag;      // what a kFlag switch turns on
  int16_t low;
  int16_t high;
  // As the usage screen shows it. The screen is the program's own 13 lines, which every run
  // shows: a switch added since has none there (nullptr).
  const char *usage_line;
  const char *label;                        // what it does in plain words, for the page's form
  bool page_on = false;                     // a flag the page's form starts with on
  bool program_only = false;                // the page has no such setting: it picks its own files
  std::string Settings::*folder = nullptr;  // what a kFolder switch sets
};

inline constexpr Switch kSwitches[] = {
    {'?', SwitchKind::kEndsScan, nullptr, nullptr, 0, 0, " -?   This screen",
     "Show the usage screen and convert nothing"},
    {'d', SwitchKind::kFlag, nullptr, &Settings::dump_palette, 0, 0, " -d   Dump ICO map to screen",
     "Dump each icon's palette into the report"},
    {'m', SwitchKind::kValue, &Settings::magnification, nullptr, 1, 16,
     " -mN  Magnify the image by N (N=1..16); default=1",
     "Magnify: each pixel becomes a square this many pixels wide"},
    {'b', SwitchKind::kValue, &Settings::background, nullptr, 0, 15,
     " -bN  Set GIF background color to N (N=0..15); default=0",
     "Background colour index of the GIF"},
    {'c', SwitchKind::kValue, &Settings::convert_colour, nullptr, 0, 15,
     " -cN  Convert color N (N=0..15) in ICO to GIF background color; default=OFF",
     "Colour index turned into the background colour"},
    {'t', SwitchKind::kValue, &Settings::transparent_colour, nullptr, 0, 15,
     " -tN  Use AND mask to set transparent areas to N (N=0..15); default=OFF",
     "Colour index painted where the icon's mask is transparent"},
    {'g', SwitchKind::kFlag, nullptr, &Settings::transparent_gif, 0, 0, nullptr,
     "Transparent background (GIF89a): the icon's mask as a transparent colour"},
    {'w', SwitchKind::kFlag, nullptr, &Settings::whole_names, 0, 0, nullptr,
     "Whole names: each GIF takes its icon's whole name, not its first 8 characters", true},
    {'a', SwitchKind::kFlag, nullptr, &Settings::all_images, 0, 0, nullptr,
     "Every 16-colour image of each icon, each to a GIF of its own", true},
    {'p', SwitchKind::kFlag, nullptr, &Settings::palette_images, 0, 0, nullptr,
     "Images of 2 and 256 colours and cursors too, each palette and index kept", true},
    {'r', SwitchKind::kFlag, nullptr, &Settings::walk_folders, 0, 0, nullptr,
     "Folders named are walked: every icon below them is converted", false, true},
    {'o', SwitchKind::kFolder, nullptr, nullptr, 0, 0, nullptr,
     "Output folder: the GIFs go into a tree of their own there, the icons are only read", false,
     true, &Settings::output_tree},
};

constexpr char lower_case(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

constexpr char upper_case(char letter) {
  return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// Once on, a flag or a value whose setting starts outside the switch's range (off, -1) stays on:
// no switch turns it off again.
inline bool stays_on(const Switch &entry) {
  if (entry.kind == SwitchKind::kFlag) {
    return true;
  }
  if (entry.kind != SwitchKind::kValue) {
    return false;
  }
  const int16_t start = Settings{}.*entry.value;
  return start < entry.low || start > entry.high;
}

// The letters of the switches that the scanner hands on, in both cases, as one string.
struct SwitchLetters {
  char text[2 * (sizeof kSwitches / sizeof kSwitches[0]) + 1] = {};
};

constexpr SwitchLetters make_switch_letters() {
  SwitchLetters letters;
  size_t at = 0;
  for (const Switch &entry : kSwitches) {
    if (entry.kind != SwitchKind::kEndsScan) {
      letters.text[at++] = entry.letter;
      letters.text[at++] = upper_case(entry.letter);
    }
  }
  return letters;
}

inline constexpr SwitchLetters kSwitchLetterText = make_switch_letters();
inline constexpr const char *kSwitchLetters = kSwitchLetterText.text;

// The row of a letter in either case; nullptr for a letter that is no switch.
const Switch *find_switch(char letter);

// Applies one recognised switch to the settings; a missing value leaves the setting alone.
void apply_switch(Settings *settings, char letter, const char *value);

// True when a switch's value read from a response file may have been cut there (it is as long
// as a value from one can be), where a cut value would do harm: a folder's name.
bool cut_folder_value(char letter, const char *value);

#endif
