/*
 * Turns giflib's error codes into fixed messages by searching one small table. A code the table
 * lacks gives nullptr from the lookup, and the report then prints the number itself, so an unknown
 * failure still leaves a trace.
 */
#include "convert/gif_errors.h"

#include <cstdio>

namespace {

struct GifErrorText {
  int code;
  const char *text;
};

// giflib's encoder codes 1-10 and decoder codes 101-113, in the program's own words.
constexpr GifErrorText kGifErrors[] = {
    {1, "Failed to open given file"},
    {2, "Failed to Write to given file"},
    {3, "Screen Descriptor already been set"},
    {4, "Image Descriptor is still active"},
    {5, "Neither Global Nor Local color map"},
    {6, "#Pixels bigger than Width * Height"},
    {7, "Fail to allocate required memory"},
    {8, "Write failed (disk full?)"},
    {9, "Failed to close given file"},
    {10, "Given file was not opened for write"},
    {101, "Failed to open given file"},
    {102, "Failed to Read from given file"},
    {103, "Given file is NOT GIF file"},
    {104, "No Screen Descriptor detected"},
    {105, "No Image Descriptor detected"},
    {106, "Neither Global Nor Local color map"},
    {107, "Wrong record type detected"},
    {108, "#Pixels bigger than Width * Height"},
    {109, "Fail to allocate required memory"},
    {110, "Failed to close given file"},
    {111, "Given file was not opened for read"},
    {112, "Image is defective, decoding aborted"},
    {113, "Image EOF detected, before image complete"},
};

}  // namespace

// The text is a string literal: it stays valid for the whole run and must not be freed. The codes
// jump from 10 to 101, so they are compared one by one and not used as an index.
const char *gif_error_text(int code) {
  for (const GifErrorText &entry : kGifErrors) {
    if (entry.code == code) {
      return entry.text;
    }
  }
  return nullptr;
}

// Writes no line end in either case, so the caller has to finish the line; code 50 comes out as
// "{undefined error 50}".
void report_gif_error(int code) {
  const char *text = gif_error_text(code);
  if (text != nullptr) {
    std::fprintf(stderr, "%s", text);
  } else {
    std::fprintf(stderr, "{undefined error %d}", code);
  }
}
