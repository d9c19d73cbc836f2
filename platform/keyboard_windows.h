// How the Windows half of the keyboard turns console input records into key codes, apart from
// the console, so that it can be tested without one.
#ifndef KORVANE_PLATFORM_KEYBOARD_WINDOWS_H
#define KORVANE_PLATFORM_KEYBOARD_WINDOWS_H

#include <windows.h>

#include <cstdint>

// The key code of a key press (scan code times 256 plus the character code); false for
// anything else: a release, a mouse, focus, menu or size event, and Shift, Ctrl, Alt or a
// lock key pressed on its own. Esc is kEscKey also where a console gives it character 0.
bool key_of_record(const INPUT_RECORD &record, uint16_t *key);

#endif
