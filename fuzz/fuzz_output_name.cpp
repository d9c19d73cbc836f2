// Any text as an icon's name: both names of its GIF stay in the icon's directory and end in
// ".GIF", and the short one is the whole one cut.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "convert/output_name.h"

namespace {

void check(const std::string &input, const std::string &output) {
  if (output.size() < 4 || output.compare(output.size() - 4, 4, ".GIF") != 0 ||
      output.size() > input.size() + 4) {
    std::abort();
  }
  size_t slash = input.rfind('/');
  if (slash != std::string::npos && output.compare(0, slash + 1, input, 0, slash + 1) != 0) {
    std::abort();  // another directory
  }
}

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer calls it by this name
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string input(reinterpret_cast<const char *>(data), size);
  input = input.substr(0, input.find('\0'));
  std::string short_name = output_name(input.c_str(), kShortBaseName);
  std::string whole_name = output_name(input.c_str(), kWholeBaseName);
  check(input, short_name);
  check(input, whole_name);
  if (whole_name.compare(0, short_name.size() - 4, short_name, 0, short_name.size() - 4) != 0) {
    std::abort();
  }
  return 0;
}
