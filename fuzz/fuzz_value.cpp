// Any text as a switch value: parsed like atoi into 16 bits, and every setting in its range.
// The parser is checked against a model built another way.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/scanner.h"
#include "cli/settings.h"
#include "cli/switches.h"

namespace {

// An independent model of the value: white space as isspace has it, one sign, then strtoll on
// the digits, wrapped to 16 bits. 10^16 is a multiple of 2^16, so digits before the last 16
// cannot change the low 16 bits, and 16 digits always fit a long long.
int16_t model(const std::string &text) {
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0) {
    ++start;
  }
  const bool negative = start < text.size() && text[start] == '-';
  if (start < text.size() && (text[start] == '-' || text[start] == '+')) {
    ++start;
  }
  size_t end = start;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) {
    ++end;
  }
  std::string digits = text.substr(start, end - start);
  if (digits.size() > 16) {
    digits = digits.substr(digits.size() - 16);
  }
  const long long number = digits.empty() ? 0 : std::strtoll(digits.c_str(), nullptr, 10);
  const auto low = static_cast<uint16_t>(static_cast<unsigned long long>(number) & 0xFFFFu);
  return static_cast<int16_t>(negative ? static_cast<uint16_t>(0x10000u - low) : low);
}

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer calls it by this name
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  text = text.substr(0, text.find('\0'));
  if (parse_value(text.c_str()) != model(text)) {
    std::abort();
  }
  Settings settings;
  for (char letter : std::string(kSwitchLetters)) {
    apply_switch(&settings, letter, text.c_str());
  }
  if (settings.magnification < 1 || settings.magnification > 16 || settings.background < 0 ||
      settings.background > 15 || settings.convert_colour < 0 || settings.convert_colour > 15 ||
      settings.transparent_colour < 0 || settings.transparent_colour > 15) {
    std::abort();
  }
  return 0;
}
