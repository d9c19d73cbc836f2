#include "convert/shown_name.h"

#include "platform/console.h"
#include "platform/utf8.h"

namespace {

bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

std::string terminal_safe(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  while (!name.empty()) {
    char32_t c = static_cast<unsigned char>(name[0]);
    size_t length = c >= 0x80 ? utf8_character(name, &c) : 1;
    if (length == 0) {
      length = 1;  // a byte of no character: kept, unless it is a C1 control on its own
    }
    shown += is_control(c) ? std::string_view("?") : name.substr(0, length);
    name.remove_prefix(length);
  }
  return shown;
}

const char *shown_name(const char *name, std::string *storage) {
  if (!output_is_terminal()) {
    return name;
  }
  *storage = terminal_safe(name);
  return storage->c_str();
}
