// Conversion settings, the argument scanner and the run loop.
#ifndef KORVANE_CLI_SETTINGS_H
#define KORVANE_CLI_SETTINGS_H

#include <cstddef>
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

// The response file being read, if any. Each read opens the file anew by name and resumes at
// position, the offset of the first byte not yet taken (removed carriage returns count as
// taken); -1 when no response file is active.
struct ResponseFileCursor {
  const char *name = nullptr;  // the text after the "@" of its argument
  int32_t position = -1;
};

// Where the scan of the argument list stands. The index only grows; the first call looks at
// argument 1. It is an int like the argument count, so no command line is too long for it.
struct ScannerState {
  int argument_index = 0;
  ResponseFileCursor response;
};

extern ScannerState scanner;

// The switch letters the run loop accepts, in either case.
constexpr const char *kSwitchLetters = "bBcCdDmMtT";

// Returns the next switch or file name of the argument list. *value is set to the text after
// the switch letter (nullptr when there is none) or to the file name.
ScanResult scan_next(int argc, char *const *argv, const char *letters, const char **value);

// The value of the last switch read from a response file: at most 127 characters, a longer
// value is cut to its first 127. Valid until the next switch is read from a response file.
constexpr size_t kOptionValueSize = 128;
extern char option_value_buffer[kOptionValueSize];

// Reads the next switch from the active response file: a switch letter with *value pointing
// into option_value_buffer, '?' when the file cannot be read or holds something else than a
// switch, or 0 when the file is used up (the cursor is then inactive).
ScanResult read_response_option(const char *letters, const char **value);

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

#endif
