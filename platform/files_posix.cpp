#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace {

// Fills in what the rest of the program knows of an open descriptor; false when it is not a
// regular file.
bool describe(int fd, OpenedFile *file) {
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    return false;
  }
  file->handle = fd;
  file->id = FileId{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
  file->links = static_cast<uint64_t>(status.st_nlink);
  file->size = static_cast<uint64_t>(status.st_size);
  return true;
}

bool open_described(int fd, OpenedFile *file) {
  if (fd < 0) {
    return false;
  }
  if (!describe(fd, file)) {
    close(fd);
    return false;
  }
  return true;
}

}  // namespace

bool open_input(const char *name, OpenedFile *file) {
  // O_NONBLOCK: opening a FIFO with no writer, or some devices, would wait for ever.
  return open_described(open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), file);
}

size_t read_at(const OpenedFile &file, uint64_t position, uint8_t *buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t got = pread(static_cast<int>(file.handle), buffer + done, size - done,
                        static_cast<off_t>(position + done));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    done += static_cast<size_t>(got);
  }
  return done;
}

// O_NOFOLLOW: a symbolic link in the file's place, dangling or not, is refused rather than
// followed to whatever it names. O_NONBLOCK keeps a FIFO of that name from hanging the run.
bool open_output(const char *name, OpenedFile *file) {
  return open_described(
      open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666), file);
}

bool truncate_output(const OpenedFile &file) {
  return ftruncate(static_cast<int>(file.handle), 0) == 0;
}

int release_output(OpenedFile *file) {
  int fd = static_cast<int>(file->handle);
  file->handle = -1;
  return fd;
}

void close_file(OpenedFile *file) {
  if (file->handle >= 0) {
    close(static_cast<int>(file->handle));
    file->handle = -1;
  }
}

void close_descriptor(int fd) {
  close(fd);
}
