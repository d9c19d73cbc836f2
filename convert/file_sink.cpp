/*
 * Hands a sink's flushed blocks to write_at at a position that advances, and is copied, only after
 * a write succeeds.
 */
#include "convert/file_sink.h"

namespace {

bool write_file_bytes(void *holder, const uint8_t *bytes, size_t size) {
  auto *place = static_cast<FilePlace *>(holder);
  if (!write_at(*place->file, place->position, bytes, size)) {
    return false;
  }
  place->position += size;
  if (place->copy != nullptr) {
    place->copy->insert(place->copy->end(), bytes, bytes + size);
  }
  return true;
}

}  // namespace

// The sink keeps this pointer, so place must outlive the last flush.
void sink_to_file(FilePlace *place, GifSink *sink) {
  sink_to(write_file_bytes, place, sink);
}
