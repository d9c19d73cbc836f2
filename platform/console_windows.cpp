#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/utf8.h"

namespace {

bool stdout_is_console = false;
// Redirected output goes out in blocks of this size, from a buffer of our own: the C runtimes
// differ in how they buffer a stream they were given a buffer for.
char output_block[512];
size_t output_used = 0;

bool is_console(DWORD handle_number) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(handle_number), &mode) != 0;
}

void write_all(const char *bytes, size_t size) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  while (size > 0) {
    DWORD written = 0;
    if (WriteFile(out, bytes, static_cast<DWORD>(size), &written, nullptr) == 0 || written == 0) {
      return;  // nowhere to write to: the report is lost, the conversion goes on
    }
    bytes += written;
    size -= written;
  }
}

void put_out(const std::string &text) {
  if (stdout_is_console) {
    std::u16string wide = utf16_shown(text);
    DWORD written = 0;
    WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), wide.data(), static_cast<DWORD>(wide.size()),
                  &written, nullptr);
    return;
  }
  for (size_t at = 0; at < text.size();) {
    size_t part = std::min(text.size() - at, sizeof output_block - output_used);
    std::copy_n(text.data() + at, part, output_block + output_used);
    output_used += part;
    at += part;
    if (output_used == sizeof output_block) {
      flush_out();
    }
  }
}

}  // namespace

// Redirected output is the same bytes as on other systems: UTF-8, lines ended by "\n" alone.
void configure_output_streams() {
  stdout_is_console = is_console(STD_OUTPUT_HANDLE);
  _setmode(_fileno(stderr), _O_BINARY);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  std::atexit(flush_out);
}

void flush_out() {
  write_all(output_block, output_used);
  output_used = 0;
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
  va_list again;
  va_copy(again, arguments);
  int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  if (length > 0) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    text.pop_back();
    put_out(text);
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
