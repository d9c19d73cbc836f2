#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/console.h"

namespace {

bool stdout_is_terminal = false;
// Redirected output goes out in blocks of this size. The buffer must be our own: given none,
// the C library sizes the one it makes by the file's block size and ignores ours.
char output_block[512];

}  // namespace

void configure_output_streams() {
  stdout_is_terminal = isatty(STDOUT_FILENO) != 0;
  if (stdout_is_terminal) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  } else {
    std::setvbuf(stdout, output_block, _IOFBF, sizeof output_block);
  }
  std::setvbuf(stderr, nullptr, _IONBF, 0);
}

bool output_is_terminal() {
  return stdout_is_terminal;
}

void clear_screen() {
  int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) {
    return;
  }
  // Home the cursor, then erase the whole screen.
  static const char kClear[] = "\033[H\033[2J";
  ssize_t written = write(tty, kClear, sizeof kClear - 1);
  (void)written;  // a screen that cannot be cleared is no reason to stop
  close(tty);
}
