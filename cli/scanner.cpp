#include <cstring>

#include "cli/settings.h"

namespace {

// A switch starts with a dash or a slash. An argument with a second slash is a path such as
// /home/me/app.ico: on this system absolute paths begin with a slash too.
bool is_switch(const char *argument) {
  return argument[0] == '-' || (argument[0] == '/' && std::strchr(argument + 1, '/') == nullptr);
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

}  // namespace

ScanResult scan_next(int argc, char *const *argv, const char *letters, const char **value) {
  *value = nullptr;
  if (scanner.argument_index >= argc) {
    return kScanEnd;
  }
  ++scanner.argument_index;
  if (scanner.argument_index >= argc) {
    return kScanEnd;
  }
  const char *argument = argv[scanner.argument_index];
  if (!is_switch(argument)) {
    *value = argument;
    return kScanFileName;
  }
  return scan_switch(argument, letters, value);
}
