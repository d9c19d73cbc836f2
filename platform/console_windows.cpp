#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/terminal.h"
#include "platform/utf8.h"

namespace {

bool stdout_is_console = false;
// Redirected output goes out in blocks of this size, from a buffer of our own.
char output_block[512];

bool is_console(DWORD handle_number) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(handle_number), &mode) != 0;
}

}  // namespace

// Redirected output is the same bytes as on other systems: UTF-8, lines ended by "\n" alone.
void configure_output_streams() {
  stdout_is_console = is_console(STD_OUTPUT_HANDLE);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (stdout_is_console) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  } else {
    std::setvbuf(stdout, output_block, _IOFBF, sizeof output_block);
  }
  std::setvbuf(stderr, nullptr, _IONBF, 0);
}

bool output_is_terminal() {
  return stdout_is_console;
}

// The C runtime's printf garbles UTF-8 on a console whatever its code page: there the text goes
// out as UTF-16 through the console's own call.
// NOLINTNEXTLINE(cert-dcl50-cpp): printf's own form, checked by the format attribute
void print_out(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  if (!stdout_is_console) {
    std::vprintf(format, arguments);
    va_end(arguments);
    return;
  }
  va_list again;
  va_copy(again, arguments);
  int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  if (length > 0) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    text.pop_back();
    std::u16string wide = utf16_of(text);
    DWORD written = 0;
    WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), wide.data(), static_cast<DWORD>(wide.size()),
                  &written, nullptr);
  }
  va_end(again);
}

// The console's own screen buffer, whatever standard output is.
void clear_screen() {
  HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (screen == INVALID_HANDLE_VALUE) {
    return;
  }
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(screen, &info) != 0) {
    const COORD home = {0, 0};
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterW(screen, L' ', cells, home, &done);
    FillConsoleOutputAttribute(screen, info.wAttributes, cells, home, &done);
    SetConsoleCursorPosition(screen, home);
  }
  CloseHandle(screen);
}
