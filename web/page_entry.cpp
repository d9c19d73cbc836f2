#include "web/page_entry.h"

#include <cstdint>
#include <string>
#include <vector>

#include "cli/settings.h"
#include "cli/switches.h"
#include "convert/convert_icon.h"
#include "convert/output_name.h"
#include "convert/run_gifs.h"
#include "platform/console.h"

// The worker's, from page_library.js: it counts the bytes of each line as the line ends.
extern "C" void korvane_line_ended();

namespace {

// The run's settings, from its start to its end.
Settings settings;
IconReport last_report;

std::string make_switch_table() {
  std::string table;
  for (const Switch &entry : kSwitches) {
    if (entry.kind == SwitchKind::kEndsScan || entry.program_only) {
      continue;
    }
    const bool flag = entry.kind == SwitchKind::kFlag;
    const int start = flag ? static_cast<int>(entry.page_on) : Settings{}.*entry.value;
    table += std::string(1, entry.letter) + '\t' + (flag ? "flag" : "value") + '\t' +
             std::to_string(entry.low) + '\t' + std::to_string(entry.high) + '\t' +
             std::to_string(start) + '\t' + entry.label + '\n';
  }
  return table;
}

// The last icon's line, or nullptr for a line it does not have.
const ReportLine *report_line(int line) {
  if (line < 0 || static_cast<size_t>(line) >= last_report.lines.size()) {
    return nullptr;
  }
  return &last_report.lines[static_cast<size_t>(line)];
}

// Bytes the last icon's line keeps (its picture, its GIF's), or none for a line it does not have.
const std::vector<uint8_t> &line_bytes(int line, std::vector<uint8_t> ReportLine::*which) {
  static const std::vector<uint8_t> none;
  const ReportLine *said = report_line(line);
  return said != nullptr ? said->*which : none;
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
  if (entry == nullptr || entry->kind == SwitchKind::kEndsScan) {
    return 0;
  }
  apply_switch(&settings, entry->letter, value);
  return 1;
}

int korvane_convert(const char *name) {
  // Each line goes out as it ends, so that the page can show it beside its GIF.
  last_report.line_ended = korvane_line_ended;
  last_report.keep_pictures = true;
  last_report.count_all_images = true;
  convert_icon(settings, name, &last_report);
  return static_cast<int>(last_report.outcome);
}

int korvane_report_lines() {
  return static_cast<int>(last_report.lines.size());
}

int korvane_report_outcome(int line) {
  const ReportLine *said = report_line(line);
  return said != nullptr ? static_cast<int>(said->outcome) : 0;
}

const char *korvane_report_part(int line, int part) {
  const ReportLine *said = report_line(line);
  if (said == nullptr) {
    return "";
  }
  if (part == 0) {
    return said->gif.c_str();
  }
  if (part == 1) {
    return last_report.shown_icon.c_str();
  }
  return part == 2 ? said->shown_gif.c_str() : "";
}

const unsigned char *korvane_report_picture(int line) {
  return line_bytes(line, &ReportLine::picture).data();
}

int korvane_report_picture_size(int line) {
  return static_cast<int>(line_bytes(line, &ReportLine::picture).size());
}

const unsigned char *korvane_report_gif(int line) {
  return line_bytes(line, &ReportLine::gif_bytes).data();
}

int korvane_report_gif_size(int line) {
  return static_cast<int>(line_bytes(line, &ReportLine::gif_bytes).size());
}

int korvane_report_images_with_all() {
  return last_report.images_with_all;
}

void korvane_end_batch() {
  flush_out();
}

int korvane_outcome_written() {
  return static_cast<int>(Outcome::kWritten);
}

const char *korvane_gif_names_start(const char *name) {
  static std::string start;
  const std::string ending = ".GIF";
  start = output_name(name, kShortBaseName);
  start.resize(start.size() - ending.size());
  return start.c_str();
}
