#include <cstring>

#include "cli/scanner.h"

ScannerState scanner;

namespace {

// A switch starts with a dash or a slash. Where absolute paths begin with a slash too, an
// argument with a second slash is a path such as /home/me/app.ico.
bool is_switch(const char *argument) {
  return argument[0] == '-' || (argument[0] == '/' && (!scanner.slash_begins_paths ||
                                                       std::strchr(argument + 1, '/') == nullptr));
}

ScanResult scan_switch(const char *argument, const char *letters, const char **value) {
  char letter = argument[1];
  if (letter == '\0' || std::strchr(letters, letter) == nullptr) {
    return kScanUnknown;
  }
  if (argument[2] != '\0') {
    *value = argument + 2;
  }
  return letter;
}

// An "@" argument: the switches of its response file come first. A file that ends before any
// switch letter leaves the argument itself to be taken as a file name.
ScanResult start_response_file(const char *argument, const char *letters, const char **value) {
  scanner.response.name = argument + 1;
  scanner.response.position = 0;
  ScanResult result = read_response_option(letters, value);
  if (result != kScanEnd) {
    return result;
  }
  *value = argument;
  return kScanFileName;
}

}  // namespace

ScanResult scan_next(int argc, char *const *argv, const char *letters, const char **value) {
  *value = nullptr;
  if (scanner.response.position != -1) {
    ScanResult result = read_response_option(letters, value);
    if (result != kScanEnd) {
      return result;
    }
  }
  if (scanner.argument_index >= argc) {
    return kScanEnd;
  }
  ++scanner.argument_index;
  if (scanner.argument_index >= argc) {
    return kScanEnd;
  }
  const char *argument = argv[scanner.argument_index];
  if (scanner.found_names != nullptr && scanner.found_names[scanner.argument_index]) {
    *value = argument;
    return kScanFileName;
  }
  if (argument[0] == '@') {
    return start_response_file(argument, letters, value);
  }
  if (!is_switch(argument)) {
    *value = argument;
    return kScanFileName;
  }
  return scan_switch(argument, letters, value);
}
