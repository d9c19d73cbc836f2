#include "platform/keyboard.h"

// A web page has no key to wait for: the conversion goes ahead as it does without a terminal.
uint16_t wait_for_key() {
  return kNoTerminalKey;
}
