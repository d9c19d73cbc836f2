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
IconReport last_report;

std::string make_switch_table() {
  std::string table;
  for (const Switch &entry : kSwitches) {
    if (entry.kind == SwitchKind::kEndsScan || entry.page_lacks) {
      continue;
    }
    const bool flag = entry.kind == SwitchKind::kFlag;
    const int start = flag ? 0 : Settings{}.*entry.value;
    table += std::string(1, entry.letter) + '\t' + (flag ? "flag" : "value") + '\t' +
             std::to_string(entry.low) + '\t' + std::to_string(entry.high) + '\t' +
             std::to_string(start) + '\t' + entry.label + '\n';
  }
  return table;
}

}  // namespace

const char *korvane_switch_table() {
  static const std::string table = make_switch_table();
  return table.c_str();
}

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
  if (entry == nullptr || entry->kind == SwitchKind::kEndsScan || entry->page_lacks) {
    return 0;
  }
  apply_switch(&settings, entry->letter, value);
  return 1;
}

int korvane_convert(const char *name) {
  convert_icon(settings, name, &last_report);
  // Each icon's lines go out with it, so that the page can show them beside its GIF.
  flush_out();
  return static_cast<int>(last_report.outcome);
}

const char *korvane_report_part(int part) {
  if (part == 0) {
    return last_report.gif.c_str();
  }
  if (part == 1) {
    return last_report.shown_icon.c_str();
  }
  return part == 2 ? last_report.shown_gif.c_str() : "";
}

void korvane_end_batch() {
  flush_out();
}
