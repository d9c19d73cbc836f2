#include "web/page_entry.h"

#include <string>

#include "cli/settings.h"
#include "cli/switches.h"
#include "convert/convert_icon.h"
#include "convert/run_gifs.h"
#include "platform/console.h"

namespace {

// The run's settings, from its start to its end.
Settings settings;
std::string written_gif;

}  // namespace

void korvane_begin_batch() {
  static bool started = false;
  if (!started) {
    configure_output_streams();
    started = true;
  }
  settings = Settings{};
  forget_run_gifs();
}

int korvane_apply_switch(int letter, const char *value) {
  const Switch *entry = find_switch(static_cast<char>(letter));
  if (entry == nullptr || entry->kind == SwitchKind::kEndsScan) {
    return 0;
  }
  apply_switch(&settings, entry->letter, value);
  return 1;
}

const char *korvane_convert(const char *name) {
  written_gif.clear();
  convert_icon(settings, name, &written_gif);
  // Each icon's lines go out with it, so that the page can show them beside its GIF.
  flush_out();
  return written_gif.c_str();
}

void korvane_end_batch() {
  flush_out();
}
