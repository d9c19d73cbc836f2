// Conversion settings, the argument scanner and the run loop.
#ifndef KORVANE_CLI_SETTINGS_H
#define KORVANE_CLI_SETTINGS_H

#include <cstdint>

// The program's name and authorship notice, shown on the usage screen and in every GIF comment.
constexpr const char *kProgramName = "Korvane";
constexpr const char *kAuthorshipNotice =
    "Written by the Korvane developers - every palette entry and pixel kept exactly.";

// The conversion settings in force for the next icon named on the command line.
struct Settings {
  int16_t magnification = 1;        // 1..16: each icon pixel becomes an N by N block
  int16_t background = 0;           // 0..15: GIF background index, also what convert_colour becomes
  int16_t convert_colour = -1;      // 0..15, or -1 for off
  int16_t transparent_colour = -1;  // 0..15, or -1 for off
  bool dump_palette = false;
};

extern Settings settings;

// What one scan_next call found: a switch letter, one of these, or -1 for a file name.
using ScanResult = int16_t;
constexpr ScanResult kScanEnd = 0;
constexpr ScanResult kScanFileName = -1;
constexpr ScanResult kScanUnknown = '?';

// Where the scan of the argument list stands. The index only grows; the first call looks at
// argument 1. It is an int like the argument count, so no command line is too long for it.
struct ScannerState {
  int argument_index = 0;
};

extern ScannerState scanner;

// The switch letters the run loop accepts, in either case.
constexpr const char *kSwitchLetters = "bBcCdDmMtT";

// Returns the next switch or file name of the argument list. *value is set to the text after
// the switch letter (nullptr when there is none) or to the file name.
ScanResult scan_next(int argc, char *const *argv, const char *letters, const char **value);

// Parses a switch value the way atoi does, keeping the low 16 bits of the number.
int16_t parse_value(const char *text);

// Applies one recognised switch to the settings; a missing value leaves the setting alone.
void apply_switch(char letter, const char *value);

// Scans the arguments, converting each file with the settings then in force, until the
// arguments end or an unknown switch is met.
void process_arguments(int argc, char *const *argv);

// Writes the 13-line usage screen to standard output.
void print_usage();

// The whole program: screen, usage, key prompt and conversion. Returns the exit status.
int run(int argc, char *const *argv);

// Copies the argument list for the run into one block to free(); nullptr when memory is lacking.
char **copy_arguments(int argc, char *const *argv);

#endif
