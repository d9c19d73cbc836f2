// The argument scanner: walks the command line and the response files named on it, one switch
// or file name a call.
#ifndef KORVANE_CLI_SCANNER_H
#define KORVANE_CLI_SCANNER_H

#include <cstddef>
#include <cstdint>

#include "platform/arguments.h"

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
  // For each argument, true when it is a name found on disk by the program's own expansion of
  // a pattern: a file name, even when it starts with "-", "/" or "@". nullptr: none is.
  const bool *found_names = nullptr;
  // Whether an argument that starts with "/" and holds a second "/" is a file name: the
  // system's own rule.
  bool slash_begins_paths = kSlashBeginsPaths;
};

extern ScannerState scanner;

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

#endif
