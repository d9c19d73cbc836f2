// What the web page calls: one batch of icons is one run of the program, its switches given
// before its names. The report is the program's standard output and error.
#ifndef KORVANE_PAGE_ENTRY_H
#define KORVANE_PAGE_ENTRY_H

extern "C" {

// Starts a run: the settings at their defaults and no GIF of an earlier run remembered.
void korvane_begin_batch();

// Applies the switch letter with its value text, as "-mN" on the command line would. Returns
// 0 for a letter that is no switch, which changes nothing.
int korvane_apply_switch(int letter, const char *value);

// Converts the icon named, writing its report line and then writing out what the report holds.
// Returns the GIF's name when the whole GIF
// was written, otherwise "". Valid until the next call.
const char *korvane_convert(const char *name);

// Writes out the report's last block.
void korvane_end_batch();
}

#endif
