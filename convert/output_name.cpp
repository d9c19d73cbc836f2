#include "convert/output_name.h"

#include <string_view>

#include "platform/utf8.h"

namespace {

// The first count characters of text. A name in UTF-8 is cut by characters, never through one;
// any other name is in a code page of one byte a character (DOS's, Latin-1) and is cut by bytes.
std::string_view first_characters(std::string_view text, size_t count) {
  if (!is_utf8(text)) {
    return text.substr(0, count);
  }
  size_t end = 0;
  for (size_t seen = 0; end < text.size() && seen < count; ++seen) {
    char32_t c = 0;
    size_t length = utf8_character(text.substr(end), &c);
    end += length == 0 ? 1 : length;
  }
  return text.substr(0, end);
}

// Leading spaces are dropped, unless the name has a directory part (after a slash or a
// backslash, as on Windows): then dropping them would name another directory.
std::string_view without_leading_spaces(std::string_view name) {
  if (name.find_first_of("/\\") != std::string_view::npos) {
    return name;
  }
  size_t first = name.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : name.substr(first);
}

}  // namespace

std::string output_name(const char *input, size_t base_characters, const std::string &ending) {
  std::string_view name = without_leading_spaces(input);
  size_t drive = name.size() >= 2 && name[1] == ':' ? 2 : 0;
  size_t separator = name.find_last_of("/\\");
  size_t final_start =
      separator == std::string_view::npos || separator < drive ? drive : separator + 1;
  std::string_view final_component = name.substr(final_start);
  std::string_view base = final_component.substr(0, final_component.rfind('.'));
  std::string result(name.substr(0, final_start));
  result += first_characters(base, base_characters);
  result += ending;
  result += ".GIF";
  return result;
}
