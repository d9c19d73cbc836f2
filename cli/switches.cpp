/*
 * Finds a switch's row in kSwitches by letter and stores its value through the row's member
 * pointer, so the table alone decides which setting changes.
 */
#include "cli/switches.h"

#include <algorithm>
#include <cstring>

#include "cli/scanner.h"

const Switch *find_switch(char letter) {
  const char folded = lower_case(letter);
  for (const Switch &entry : kSwitches) {
    if (entry.letter == folded) {
      return &entry;
    }
  }
  return nullptr;
}

void apply_switch(Settings *settings, char letter, const char *value) {
  const Switch *entry = find_switch(letter);
  if (entry == nullptr || entry->kind == SwitchKind::kEndsScan) {
    return;
  }
  if (entry->kind == SwitchKind::kFlag) {
    settings->*entry->flag = true;
  } else if (entry->kind == SwitchKind::kFolder) {
    if (value != nullptr && *value != '\0') {
      settings->*entry->folder = value;
    }
  } else if (value != nullptr) {
    // parse_value wraps to 16 bits before the clamp: -m99 gives 16, but -m65537 gives 1.
    settings->*entry->value = std::clamp(parse_value(value), entry->low, entry->high);
  }
}

bool cut_folder_value(char letter, const char *value) {
  const Switch *entry = find_switch(letter);
  // Comparing addresses, not text, singles out response file values; 127 characters plus the
  // terminator reach 128, so an exact fit counts as cut.
  return entry != nullptr && entry->kind == SwitchKind::kFolder && value == option_value_buffer &&
         std::strlen(value) + 1 >= kOptionValueSize;
}
