#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "cli/scanner.h"
#include "platform/files.h"

// A response file is text: tokens of printable characters ("!" to "~") between separators
// (anything else, bytes from 127 up included). Carriage returns are dropped wherever they
// stand and a Ctrl-Z ends the file. Each token is one switch: "-" or "/", the letter, and the
// value written directly after it.

char option_value_buffer[kOptionValueSize];

namespace {

constexpr int kEndOfFile = -1;
constexpr int kReadFailed = -2;
constexpr unsigned char kCtrlZ = 26;

struct ResponseReader {
  int fd = -1;
  unsigned char buffer[512];
  size_t length = 0;
  size_t next = 0;
};

bool is_separator(int c) {
  return c < '!' || c > '~';
}

bool open_reader(const char *name, int32_t position, ResponseReader *reader) {
  struct stat status;
  int fd = open_regular_file(name, &status);
  if (fd == kNotOpened) {
    return false;
  }
  if (lseek(fd, position, SEEK_SET) < 0) {
    close(fd);
    return false;
  }
  reader->fd = fd;
  return true;
}

bool refill(ResponseReader *reader) {
  ssize_t got;
  do {
    got = read(reader->fd, reader->buffer, sizeof reader->buffer);
  } while (got < 0 && errno == EINTR);
  reader->length = got > 0 ? static_cast<size_t>(got) : 0;
  reader->next = 0;
  return got >= 0;
}

// The next character of the text; the position moves past it and past any carriage return
// dropped ahead of it.
int next_char(ResponseReader *reader, int32_t *position) {
  for (;;) {
    if (reader->next == reader->length) {
      if (!refill(reader)) {
        return kReadFailed;
      }
      if (reader->length == 0) {
        return kEndOfFile;
      }
    }
    if (*position == INT32_MAX) {
      return kReadFailed;  // a file too long to say where we are in it
    }
    unsigned char c = reader->buffer[reader->next++];
    ++*position;
    if (c == kCtrlZ) {
      return kEndOfFile;
    }
    if (c != '\r') {
      return c;
    }
  }
}

// Skips separators up to a switch and returns its letter, or kEndOfFile, or '?' as a result.
int read_switch_letter(ResponseReader *reader, int32_t *position, const char *letters) {
  int c;
  do {
    c = next_char(reader, position);
  } while (c >= 0 && is_separator(c));
  if (c == kEndOfFile) {
    return kEndOfFile;
  }
  if (c != '-' && c != '/') {
    return kScanUnknown;
  }
  int letter = next_char(reader, position);
  if (letter == kEndOfFile) {
    return kEndOfFile;
  }
  if (letter < 0 || is_separator(letter) || std::strchr(letters, letter) == nullptr) {
    return kScanUnknown;
  }
  return letter;
}

// Reads the value up to the separator or the end of the file; false on a read failure.
// Characters beyond the buffer are read and dropped, so the next switch is found all the same.
bool read_value(ResponseReader *reader, int32_t *position, bool *at_end) {
  size_t stored = 0;
  for (;;) {
    int c = next_char(reader, position);
    if (c == kReadFailed) {
      return false;
    }
    if (c == kEndOfFile || is_separator(c)) {
      *at_end = c == kEndOfFile;
      option_value_buffer[stored] = '\0';
      return true;
    }
    if (stored < kOptionValueSize - 1) {
      option_value_buffer[stored++] = static_cast<char>(c);
    }
  }
}

ScanResult read_option(ResponseReader *reader, const char *letters, const char **value) {
  ResponseFileCursor &cursor = scanner.response;
  int letter = read_switch_letter(reader, &cursor.position, letters);
  if (letter == kEndOfFile) {
    cursor.position = -1;
    return kScanEnd;
  }
  if (letter == kScanUnknown) {
    return kScanUnknown;
  }
  bool at_end = false;
  if (!read_value(reader, &cursor.position, &at_end)) {
    return kScanUnknown;
  }
  if (at_end) {
    cursor.position = -1;
  }
  *value = option_value_buffer;
  return static_cast<ScanResult>(letter);
}

}  // namespace

ScanResult read_response_option(const char *letters, const char **value) {
  ResponseReader reader;
  if (!open_reader(scanner.response.name, scanner.response.position, &reader)) {
    return kScanUnknown;
  }
  ScanResult result = read_option(&reader, letters, value);
  close(reader.fd);
  return result;
}
