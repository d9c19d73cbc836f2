#include "convert/output_name.h"

#include <string_view>

namespace {

bool is_utf8_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first count characters of text, never splitting the bytes of a UTF-8 character.
std::string_view first_characters(std::string_view text, size_t count) {
  size_t end = 0;
  for (size_t seen = 0; end < text.size(); ++end) {
    if (!is_utf8_continuation(text[end]) && seen++ == count) {
      break;
    }
  }
  return text.substr(0, end);
}

// Leading spaces are dropped, unless the name has a directory part: then dropping them
// would name another directory.
std::string_view without_leading_spaces(std::string_view name) {
  if (name.find('/') != std::string_view::npos) {
    return name;
  }
  size_t first = name.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : name.substr(first);
}

}  // namespace

std::string output_name(const char *input, size_t base_characters) {
  std::string_view name = without_leading_spaces(input);
  size_t drive = name.size() >= 2 && name[1] == ':' ? 2 : 0;
  size_t separator = name.find_last_of("/\\");
  size_t final_start =
      separator == std::string_view::npos || separator < drive ? drive : separator + 1;
  std::string_view final_component = name.substr(final_start);
  std::string_view base = final_component.substr(0, final_component.rfind('.'));
  std::string result(name.substr(0, final_start));
  result += first_characters(base, base_characters);
  result += ".GIF";
  return result;
}
