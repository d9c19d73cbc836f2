// Any bytes as a response file, scanned between command-line arguments until the scan ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/scanner.h"
#include "cli/settings.h"
#include "cli/switches.h"
#include "fuzz/fuzz_files.h"

namespace {

std::string path;

void remove_folder() {
  unlink(path.c_str());
  rmdir(path.substr(0, path.rfind('/')).c_str());
}

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer calls it by this name
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  path = make_fuzz_folder() + "/opts";
  std::atexit(remove_folder);
  return 0;
}

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer calls it by this name
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  write_input(path, data, size);
  std::string at = "@" + path;
  std::string args[] = {"korvane", at, "-m2", at, "x.ico"};
  char *argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data()};
  scanner = ScannerState{};
  Settings settings;
  // Every call takes at least one byte of the file or one argument.
  for (size_t calls = 0; calls <= 2 * size + 8; ++calls) {
    const char *value = nullptr;
    ScanResult result = scan_next(5, argv, kSwitchLetters, &value);
    if (result == kScanEnd || result == kScanUnknown) {
      return 0;
    }
    if (result == kScanFileName) {
      continue;
    }
    if (std::strchr(kSwitchLetters, result) == nullptr ||
        (value != nullptr && std::strlen(value) >= kOptionValueSize)) {
      std::abort();
    }
    apply_switch(&settings, static_cast<char>(result), value);
    if (settings.magnification < 1 || settings.magnification > 16 || settings.background < 0 ||
        settings.background > 15) {
      std::abort();
    }
  }
  std::abort();  // the scan did not end
}
