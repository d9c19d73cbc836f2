// Any text as a switch value: parsed like atoi into 16 bits, and every setting in its range.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/scanner.h"
#include "cli/settings.h"
#include "cli/switches.h"

namespace {

int16_t reference(const std::string &text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
    ++i;
  }
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    ++i;
  }
  uint32_t number = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    number = (number * 10 + static_cast<uint32_t>(text[i] - '0')) % 65536;
  }
  return static_cast<int16_t>(negative ? (65536 - number) % 65536 : number);
}

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer calls it by this name
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  text = text.substr(0, text.find('\0'));
  if (parse_value(text.c_str()) != reference(text)) {
    std::abort();
  }
  settings = Settings{};
  for (char letter : std::string(kSwitchLetters)) {
    apply_switch(letter, text.c_str());
  }
  if (settings.magnification < 1 || settings.magnification > 16 || settings.background < 0 ||
      settings.background > 15 || settings.convert_colour < 0 || settings.convert_colour > 15 ||
      settings.transparent_colour < 0 || settings.transparent_colour > 15) {
    std::abort();
  }
  return 0;
}
