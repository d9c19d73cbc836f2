/*
 * Gathers giflib's output in a fixed buffer and passes it on in blocks. One of the sink_to
 * functions must set the sink up first, and a last flush_sink is needed after the final bytes,
 * since the tail waits in the buffer.
 */
#include "convert/gif_sink.h"

#include <cstring>

namespace {

bool append_bytes(void *holder, const uint8_t *bytes, size_t size) {
  auto *memory = static_cast<std::vector<uint8_t> *>(holder);
  memory->insert(memory->end(), bytes, bytes + size);
  return true;
}

}  // namespace

void sink_to(bool (*write)(void *, const uint8_t *, size_t), void *holder, GifSink *sink) {
  sink->write = write;
  sink->holder = holder;
  sink->used = 0;
  sink->failed = false;
}

void sink_to_memory(std::vector<uint8_t> *bytes, GifSink *sink) {
  sink_to(append_bytes, bytes, sink);
}

bool flush_sink(GifSink *sink) {
  if (!sink->failed && sink->used > 0) {
    sink->failed = !sink->write(sink->holder, sink->buffer, sink->used);
  }
  // Emptied after a failure too: those bytes are dropped, and failed stays set.
  sink->used = 0;
  return !sink->failed;
}

int put_gif_bytes(GifFileType *gif, const GifByteType *bytes, int length) {
  auto *sink = static_cast<GifSink *>(gif->UserData);
  size_t left = length > 0 ? static_cast<size_t>(length) : 0;
  size_t taken = 0;
  while (left > 0 && !sink->failed) {
    // A full buffer is flushed only when more bytes come: 5000 into an empty one writes 4096 and
    // keeps 904.
    if (sink->used == kGifSinkBuffer && !flush_sink(sink)) {
      break;
    }
    const size_t room = kGifSinkBuffer - sink->used;
    const size_t part = left < room ? left : room;
    std::memcpy(sink->buffer + sink->used, bytes + taken, part);
    sink->used += part;
    taken += part;
    left -= part;
  }
  return static_cast<int>(taken);
}
