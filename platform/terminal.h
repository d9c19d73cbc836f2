// The console and keyboard as the converter needs them. The POSIX implementation talks to the
// controlling terminal, /dev/tty, never to standard input.
#ifndef KORVANE_PLATFORM_TERMINAL_H
#define KORVANE_PLATFORM_TERMINAL_H

#include <cstdint>

// Key codes are the scan code times 256 plus the character code.
constexpr uint16_t kEscKey = 0x011B;
// What wait_for_key answers when there is no terminal to read a key from: Enter.
constexpr uint16_t kNoTerminalKey = 0x1C0D;

// Standard output unbuffered on a terminal and in 512-byte blocks otherwise; standard error
// unbuffered. Must run before anything is written.
void configure_output_streams();

// True when configure_output_streams found standard output to be a terminal.
bool output_is_terminal();

// Clears the terminal's screen and homes the cursor; does nothing without a terminal.
void clear_screen();

// Waits for one key press on the terminal, without echo, and returns its code.
uint16_t wait_for_key();

#endif
