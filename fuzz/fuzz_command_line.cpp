// Any command line through the Windows half's splitter, and any pattern against any name
// through its matcher: the text of a word is never longer than the line, "*" takes every name
// and "*.*" every name, whatever else happens.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/command_line.h"

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer calls it by this name
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  }
  for (const CommandWord &word : split_command_line(text)) {
    if (word.text.size() > text.size()) {
      std::abort();
    }
  }
  // The first line break parts the pattern from the name.
  const size_t cut = text.find(u'\n');
  const std::u16string pattern = text.substr(0, cut);
  const std::u16string name = cut == std::u16string::npos ? u"" : text.substr(cut + 1);
  matches_pattern(pattern, name);
  if (!matches_pattern(u"*", name) || !matches_pattern(u"*.*", name)) {
    std::abort();
  }
  return 0;
}
