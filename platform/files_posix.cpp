#include <fcntl.h>
#include <unistd.h>

#include "platform/files.h"

int open_regular_file(const char *name, struct stat *status) {
  // O_NONBLOCK: opening a FIFO with no writer, or some devices, would wait for ever.
  int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return kNotOpened;
  }
  if (fstat(fd, status) != 0 || !S_ISREG(status->st_mode)) {
    close(fd);
    return kNotOpened;
  }
  return fd;
}
