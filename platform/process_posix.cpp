#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process.h"

namespace {

// A descriptor 0, 1 or 2 that was closed at start would be the next one an open returns: an
// icon on 0, a GIF on 1 would then get the report. Each is opened on the null device instead
// (an open takes the lowest free descriptor), or, where there is none, on the root folder,
// which cannot be written either.
void keep_standard_descriptor(int fd) {
  if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
    return;
  }
  int placeholder = open("/dev/null", O_RDWR | O_NOCTTY);
  if (placeholder < 0) {
    placeholder = open("/", O_RDONLY | O_DIRECTORY);
  }
  if (placeholder >= 0 && placeholder != fd) {
    close(placeholder);  // not the lowest free one after all: leave nothing open for nothing
  }
}

}  // namespace

void prepare_process() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    keep_standard_descriptor(fd);
  }
  // With SIGXFSZ ignored a write past the limit fails with EFBIG: a GIF error, and the run
  // goes on with the next icon.
  signal(SIGXFSZ, SIG_IGN);
}
