/*
 * Shows the usage screen, waits for a key, then takes scan results one at a time. A file name is
 * converted at once; a switch changes the settings that later names will use. Scanning stops at
 * the end, at an unknown switch or at a cut folder value.
 */
#include "app/run.h"

#include <cstdio>
#include <string>

#include "cli/scanner.h"
#include "cli/settings.h"
#include "cli/switches.h"
#include "convert/convert_named.h"
#include "convert/run_gifs.h"
#include "convert/shown_name.h"
#include "platform/console.h"
#include "platform/keyboard.h"

namespace {

// A folder's name cut short would send the GIFs somewhere else: the run ends instead.
void report_cut_folder(char letter, const char *value) {
  std::string storage;
  print_out(
      "-%c%s => [a folder's name in a response file ends at its 127th character: "
      "nothing more is converted]\n",
      letter, shown_name(value, &storage));
}

void convert_arguments(int argc, char *const *argv) {
  Settings settings;
  for (;;) {
    const char *value = nullptr;
    ScanResult result = scan_next(argc, argv, kSwitchLetters, &value);
    if (result == kScanEnd || result == kScanUnknown) {
      return;
    }
    if (result == kScanFileName) {
      convert_named(settings, value);
    } else if (cut_folder_value(static_cast<char>(result), value)) {
      report_cut_folder(static_cast<char>(result), value);
      return;
    } else {
      // With a.ico -m2 b.ico, a.ico is already converted when -m2 arrives, so the switch reaches
      // b.ico alone.
      apply_switch(&settings, static_cast<char>(result), value);
    }
  }
}

}  // namespace

void process_arguments(int argc, char *const *argv) {
  forget_run_gifs();
  convert_arguments(argc, argv);
  // Every return in convert_arguments leads here, so this runs however the scan ended.
  forget_output_tree();
}

int run(int argc, char *const *argv) {
  clear_screen();
  print_usage();
  // The program's own name counts as one, so below 2 there is nothing to convert and no key is
  // awaited.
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
