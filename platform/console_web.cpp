#include <cstdio>

#include "platform/console.h"

// A web page has no terminal: its report is standard output and error, read as a log is.

namespace {

// The report goes out in blocks of this size, as a redirected program's does.
char output_block[512];

}  // namespace

void configure_output_streams() {
  std::setvbuf(stdout, output_block, _IOFBF, sizeof output_block);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
}

bool output_is_terminal() {
  return false;
}

void clear_screen() {}
