// The files the fuzz targets hand their inputs over in: a private folder, made once.
#ifndef KORVANE_FUZZ_FUZZ_FILES_H
#define KORVANE_FUZZ_FUZZ_FILES_H

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

// A new folder under /tmp for this fuzzing process; it aborts when none can be made.
inline std::string make_fuzz_folder() {
  char pattern[] = "/tmp/korvane-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::abort();
  }
  return pattern;
}

// Writes the input as the whole of the file; any failure ends the fuzzing.
inline void write_input(const std::string &path, const uint8_t *data, size_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) {
    std::abort();
  }
  close(fd);
}

#endif
