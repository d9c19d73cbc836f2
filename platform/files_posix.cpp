#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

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

// O_NONBLOCK: opening a FIFO with no writer, or some devices, would wait for ever.
constexpr int kInputFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool open_input(const char *name, OpenedFile *file) {
  return open_described(open(name, kInputFlags), file);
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

size_t folder_part_length(const char *name) {
  const char *slash = std::strrchr(name, '/');
  return slash == nullptr ? 0 : static_cast<size_t>(slash - name) + 1;
}

// O_PATH (or O_SEARCH): the folder is only searched, never read, so a folder that may be
// searched but not listed still works.
bool open_folder(const char *name, OpenedFolder *folder) {
#if defined(O_PATH)
  constexpr int kSearchOnly = O_PATH;
#elif defined(O_SEARCH)
  constexpr int kSearchOnly = O_SEARCH;
#else
  constexpr int kSearchOnly = O_RDONLY;
#endif
  const size_t length = folder_part_length(name);
  const std::string path = length == 0 ? std::string(".") : std::string(name, length);
  int fd = open(path.c_str(), kSearchOnly | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  folder->handle = fd;
  folder->name_start = length;
  return true;
}

bool open_input_in(const OpenedFolder &folder, const char *name, OpenedFile *file) {
  return open_described(
      openat(static_cast<int>(folder.handle), name + folder.name_start, kInputFlags), file);
}

// A file's own name: Linux's limit, which the page's file system, having none of its own,
// keeps too, so that the page gives the program's lines.
constexpr size_t kMaxNameBytes = 255;

// Relative to the folder's descriptor, the name cannot lead into another folder but through a
// separator of its own, which an output's name never holds. O_NOFOLLOW: a symbolic link in the
// file's place, dangling or not, is refused rather than followed to whatever it names.
// O_NONBLOCK keeps a FIFO of that name from hanging the run.
bool open_output_in(const OpenedFolder &folder, const char *name, OpenedFile *file) {
  const char *own_name = name + folder.name_start;
  if (std::strchr(own_name, '/') != nullptr || std::strlen(own_name) > kMaxNameBytes) {
    return false;
  }
  return open_described(
      openat(static_cast<int>(folder.handle), own_name,
             O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666),
      file);
}

void close_folder(OpenedFolder *folder) {
  if (folder->handle >= 0) {
    close(static_cast<int>(folder->handle));
    folder->handle = -1;
  }
}

bool truncate_output(const OpenedFile &file) {
  return ftruncate(static_cast<int>(file.handle), 0) == 0;
}

bool write_at(const OpenedFile &file, uint64_t position, const uint8_t *bytes, size_t size) {
  while (size > 0) {
    ssize_t written =
        pwrite(static_cast<int>(file.handle), bytes, size, static_cast<off_t>(position));
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
    position += static_cast<uint64_t>(written);
  }
  return true;
}

bool close_output(OpenedFile *file) {
  const int fd = static_cast<int>(file->handle);
  file->handle = -1;
  return fd >= 0 && close(fd) == 0;
}

void close_file(OpenedFile *file) {
  if (file->handle >= 0) {
    close(static_cast<int>(file->handle));
    file->handle = -1;
  }
}
