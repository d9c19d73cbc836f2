#include "app/run.h"

#include <cstdio>

#include "cli/scanner.h"
#include "cli/settings.h"
#include "cli/switches.h"
#include "convert/convert_icon.h"
#include "convert/run_gifs.h"
#include "platform/console.h"
#include "platform/keyboard.h"

void process_arguments(int argc, char *const *argv) {
  forget_run_gifs();
  Settings settings;
  for (;;) {
    const char *value = nullptr;
    ScanResult result = scan_next(argc, argv, kSwitchLetters, &value);
    if (result == kScanEnd || result == kScanUnknown) {
      return;
    }
    if (result == kScanFileName) {
      convert_icon(settings, value);
    } else {
      apply_switch(&settings, static_cast<char>(result), value);
    }
  }
}

int run(int argc, char *const *argv) {
  clear_screen();
  print_usage();
  if (argc < 2) {
    return 1;
  }
  print_out("Press ESC to quit, any other key to convert .ICO's to .GIF's! \n");
  // With standard output piped, the prompt must not sit in the buffer while we wait.
  flush_out();
  if (wait_for_key() == kEscKey) {
    return 0;
  }
  process_arguments(argc, argv);
  return 0;
}
