// The keyboard as the converter needs it: the controlling terminal, /dev/tty, on POSIX
// systems, the console itself (CONIN$) on Windows; never standard input.
#ifndef KORVANE_PLATFORM_KEYBOARD_H
#define KORVANE_PLATFORM_KEYBOARD_H

#include <cstdint>

// Key codes are the scan code times 256 plus the character code.
constexpr uint16_t kEscKey = 0x011B;
// What wait_for_key answers when there is no terminal to read a key from: Enter.
constexpr uint16_t kNoTerminalKey = 0x1C0D;

// Waits for one key press on the terminal, without echo, and returns its code.
uint16_t wait_for_key();

#endif
