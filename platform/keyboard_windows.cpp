#include "platform/keyboard_windows.h"

#include "platform/keyboard.h"

namespace {

HANDLE console_input = INVALID_HANDLE_VALUE;
DWORD saved_mode = 0;
// The Ctrl-C handler runs on a thread of its own: it and the closing of the console's input
// take this lock, so that it never sets the mode of a handle that is closed, or reused.
SRWLOCK console_lock = SRWLOCK_INIT;

bool is_modifier(WORD virtual_key) {
  switch (virtual_key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

// Ctrl-C and Ctrl-Break end the program; the console gets its mode back first.
BOOL WINAPI on_console_break(DWORD) {
  AcquireSRWLockExclusive(&console_lock);
  if (console_input != INVALID_HANDLE_VALUE) {
    SetConsoleMode(console_input, saved_mode);
  }
  ReleaseSRWLockExclusive(&console_lock);
  return FALSE;
}

uint16_t read_key() {
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (ReadConsoleInputW(console_input, &record, 1, &got) == 0 || got == 0) {
      return kNoTerminalKey;
    }
    uint16_t key = 0;
    if (key_of_record(record, &key)) {
      return key;
    }
  }
}

}  // namespace

bool key_of_record(const INPUT_RECORD &record, uint16_t *key) {
  if (record.EventType != KEY_EVENT) {
    return false;
  }
  const KEY_EVENT_RECORD &event = record.Event.KeyEvent;
  if (event.bKeyDown == 0 || is_modifier(event.wVirtualKeyCode)) {
    return false;
  }
  if (event.wVirtualKeyCode == VK_ESCAPE) {
    *key = kEscKey;
    return true;
  }
  const WCHAR c = event.uChar.UnicodeChar;
  *key = static_cast<uint16_t>((event.wVirtualScanCode & 0xFF) << 8 | (c < 0x100 ? c : 0));
  return true;
}

// The console's own input, never standard input. Its mode is kept but for line input and
// echo, which only matter to ReadConsole, and the processing of Ctrl-C, which stays on.
uint16_t wait_for_key() {
  console_input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (console_input == INVALID_HANDLE_VALUE) {
    return kNoTerminalKey;
  }
  if (GetConsoleMode(console_input, &saved_mode) == 0) {
    CloseHandle(console_input);
    console_input = INVALID_HANDLE_VALUE;
    return kNoTerminalKey;
  }
  SetConsoleCtrlHandler(on_console_break, TRUE);
  SetConsoleMode(console_input, ENABLE_PROCESSED_INPUT);
  uint16_t key = read_key();
  SetConsoleCtrlHandler(on_console_break, FALSE);
  AcquireSRWLockExclusive(&console_lock);
  SetConsoleMode(console_input, saved_mode);
  CloseHandle(console_input);
  console_input = INVALID_HANDLE_VALUE;
  ReleaseSRWLockExclusive(&console_lock);
  return key;
}
