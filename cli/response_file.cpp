#include <cstdint>
#include <cstring>

#include "cli/scanner.h"
#include "platform/files.h"

// A response file is text: tokens of printable characters ("!" to "~") between separators
// (anything else, bytes from 127 up included). Carriage returns are dropped wherever they
// stand and a Ctrl-Z ends the file. Each token is one switch: "-" or "/", the letter, and the
// value written directly after it.
//
// A file that Notepad saved as "Unicode" is UTF-16 behind a byte-order mark; its characters
// are the 16-bit units, under the same rules (the mark, U+FEFF, is a separator like every unit
// from 127 up). Only a mark followed by a switch makes a file UTF-16: read byte by byte, such
// a file ends at its first switch, so nothing that worked changes.
//
//   FF FE 2D 00 | FF FE 2F 00   UTF-16LE: mark, then "-" or "/"
//   FE FF 00 2D | FE FF 00 2F   UTF-16BE

char option_value_buffer[kOptionValueSize];

namespace {

constexpr int kEndOfFile = -1;
constexpr int kReadFailed = -2;
constexpr unsigned char kCtrlZ = 26;

enum class TextEncoding { kBytes, kUtf16Le, kUtf16Be };

struct ResponseReader {
  OpenedFile file;
  TextEncoding encoding = TextEncoding::kBytes;
  uint64_t offset = 0;  // of the next byte to read into the buffer
  unsigned char buffer[512];
  size_t length = 0;
  size_t next = 0;
};

bool is_separator(int c) {
  return c < '!' || c > '~';
}

TextEncoding encoding_of(const OpenedFile &file) {
  uint8_t start[4];
  if (read_at(file, 0, start, sizeof start) != sizeof start) {
    return TextEncoding::kBytes;
  }
  bool le_switch = (start[2] == '-' || start[2] == '/') && start[3] == 0;
  bool be_switch = start[2] == 0 && (start[3] == '-' || start[3] == '/');
  if (start[0] == 0xFF && start[1] == 0xFE && le_switch) {
    return TextEncoding::kUtf16Le;
  }
  if (start[0] == 0xFE && start[1] == 0xFF && be_switch) {
    return TextEncoding::kUtf16Be;
  }
  return TextEncoding::kBytes;
}

bool open_reader(const char *name, int32_t position, ResponseReader *reader) {
  if (!open_input(name, &reader->file)) {
    return false;
  }
  reader->encoding = encoding_of(reader->file);
  reader->offset = static_cast<uint64_t>(position);
  return true;
}

// A short read is the end of the file, as far as this reader can tell.
void refill(ResponseReader *reader) {
  reader->length = read_at(reader->file, reader->offset, reader->buffer, sizeof reader->buffer);
  reader->offset += reader->length;
  reader->next = 0;
}

int next_byte(ResponseReader *reader) {
  if (reader->next == reader->length) {
    refill(reader);
    if (reader->length == 0) {
      return kEndOfFile;
    }
  }
  return reader->buffer[reader->next++];
}

// The next unit of the text, a byte or a UTF-16 unit, or kEndOfFile (a lone last byte of a
// UTF-16 file is no unit) or kReadFailed; the position moves past it.
int next_unit(ResponseReader *reader, int32_t *position) {
  int first = next_byte(reader);
  if (first == kEndOfFile) {
    return kEndOfFile;
  }
  int32_t size = 1;
  int unit = first;
  if (reader->encoding != TextEncoding::kBytes) {
    int second = next_byte(reader);
    if (second == kEndOfFile) {
      return kEndOfFile;
    }
    size = 2;
    unit = reader->encoding == TextEncoding::kUtf16Le ? first | second << 8 : first << 8 | second;
  }
  if (*position > INT32_MAX - size) {
    return kReadFailed;  // a file too long to say where we are in it
  }
  *position += size;
  return unit;
}

// The next character of the text; the position moves past it and past any carriage return
// dropped ahead of it.
int next_char(ResponseReader *reader, int32_t *position) {
  for (;;) {
    int c = next_unit(reader, position);
    if (c < 0) {
      return c;
    }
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
