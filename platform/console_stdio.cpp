#include <cstdarg>
#include <cstdio>

#include "platform/console.h"

// Output through the C library's standard output, as the POSIX and web consoles write it: the
// bytes go out as they are.

// NOLINTNEXTLINE(cert-dcl50-cpp): printf's own form, checked by the format attribute
void print_out(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
}

void flush_out() {
  std::fflush(stdout);
}
