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
  OpenedFile file;
  uint64_t offset = 0;  // of the next byte to read into the buffer
  unsigned char buffer[512];
  size_t length = 0;
  size_t next = 0;
};

bool is_separator(int c) {
  return c < '!' || c > '~';
}

bool open_reader(const char *name, int32_t position, ResponseReader *reader) {
  reader->offset = static_cast<uint64_t>(position);
  return open_input(name, &reader->file);
}

// A short read is the end of the file, as far as this reader can tell.
void refill(ResponseReader *reader) {
  reader->length = read_at(reader->file, reader->offset, reader->buffer, sizeof reader->buffer);
  reader->offset += reader->length;
  reader->next = 0;
}

// The next character of the text; the position moves past it and past any carriage return
// dropped ahead of it.
int next_char(ResponseReader *reader, int32_t *position) {
  for (;;) {
    if (reader->next == reader->length) {
      refill(reader);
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
  close_file(&reader.file);
  return result;
}
