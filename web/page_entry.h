// What the web page calls: one batch of icons is one run of the program, its switches given
// before its names. The report is the program's standard output and error.
#ifndef KORVANE_WEB_PAGE_ENTRY_H
#define KORVANE_WEB_PAGE_ENTRY_H

extern "C" {

// The switches the page offers, from the program's table, one line each: letter, kind ("flag"
// or "value"), lowest and highest value, the value the form starts with (outside the range when
// the setting starts off; for a flag, 1 when the form starts with it on), and the label,
// separated by tabs.
const char *korvane_switch_table();

// Starts a run: the settings at their defaults and no GIF of an earlier run remembered.
void korvane_begin_batch();

// Applies the switch letter with its value text, as "-mN" on the command line would. Returns
// 0 for a letter that is no switch, which changes nothing.
int korvane_apply_switch(int letter, const char *value);

// Converts the icon named, writing its report lines; each line is written out as it is
// complete, and the module's korvaneLineEnded, when it has one, is called then. Returns what
// became of the last line: 0 skipped (the file could not be opened, and nothing was said), 1
// its GIF written whole, 2 an ICO read error, 3 a GIF error.
int korvane_convert(const char *name);

// How many lines the last icon's report has: none when it was skipped, one, or with -a one
// for each of its GIFs.
int korvane_report_lines();

// What became of the last icon's line, as korvane_convert answers.
int korvane_report_outcome(int line);

// A part of the last icon's line: 0 the GIF's name when it was written whole, else ""; 1 the
// icon's name as the line begins; 2 the GIF's name as the line ends with it. Valid until the
// next korvane_convert.
const char *korvane_report_part(int line, int part);

// The image the last icon's line's GIF was made from, as an icon file of that one image, for
// the page to draw beside the GIF: where its bytes are, and how many there are (none for a line
// without a GIF). Valid until the next korvane_convert.
const unsigned char *korvane_report_picture(int line);
int korvane_report_picture_size(int line);

// The bytes of the last icon's line's GIF, as they were written into its file, so that the page
// need not read the file back: where they are, and how many (none for a line without a GIF).
// Valid until the next korvane_convert.
const unsigned char *korvane_report_gif(int line);
int korvane_report_gif_size(int line);

// For the last icon, when a run without -a refused it: how many of its images -a would convert.
int korvane_report_images_with_all();

// Writes out the report's last block.
void korvane_end_batch();

// What korvane_convert and korvane_report_outcome answer for a GIF written whole.
int korvane_outcome_written();

// What every GIF name of the icon named begins with, as the converter names them: its folder
// part and the first 8 characters of its base name. Valid until the next call.
const char *korvane_gif_names_start(const char *name);
}

#endif
