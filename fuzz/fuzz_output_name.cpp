// Any text as an icon's name: the GIF's name stays in the icon's directory and ends in ".GIF".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "convert/output_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string input(reinterpret_cast<const char *>(data), size);
  input = input.substr(0, input.find('\0'));
  std::string output = output_name(input.c_str());
  if (output.size() < 4 || output.compare(output.size() - 4, 4, ".GIF") != 0 ||
      output.size() > input.size() + 4) {
    std::abort();
  }
  size_t slash = input.rfind('/');
  if (slash != std::string::npos && output.compare(0, slash + 1, input, 0, slash + 1) != 0) {
    std::abort();  // another directory
  }
  return 0;
}
