// Where a GIF's bytes go on their way out of giflib: a buffer of 4 KiB of the program's own,
// then a write call over whatever takes them: an open file (file_sink.h) or memory.
#ifndef KORVANE_CONVERT_GIF_SINK_H
#define KORVANE_CONVERT_GIF_SINK_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include <gif_lib.h>

// 4 KiB, as the C library's stream had for giflib: a GIF that fits is written only at its
// end, so a write that fails there is a failed close (code 9), and one that fails before, while
// the image is written, a full disk (code 8).
constexpr size_t kGifSinkBuffer = 4096;

struct GifSink {
  bool (*write)(void *holder, const uint8_t *bytes, size_t size) = nullptr;
  void *holder = nullptr;
  uint8_t buffer[kGifSinkBuffer];
  size_t used = 0;
  // Once a write has failed, every later one fails too, so that no byte lands after a gap.
  bool failed = false;
};

// An empty sink that hands its bytes to write, with holder; write returns false when it could
// not take them all.
void sink_to(bool (*write)(void *holder, const uint8_t *bytes, size_t size), void *holder,
             GifSink *sink);

// A sink that appends to the bytes.
void sink_to_memory(std::vector<uint8_t> *bytes, GifSink *sink);

// giflib's output function for EGifOpen, whose user data is the sink: the length taken, or
// less when the sink has failed.
int put_gif_bytes(GifFileType *gif, const GifByteType *bytes, int length);

// Writes out what the buffer holds; false when that or any write before it failed.
bool flush_sink(GifSink *sink);

#endif
