#include "convert/file_sink.h"

namespace {

bool write_file_bytes(void *holder, const uint8_t *bytes, size_t size) {
  return write_all(*static_cast<OpenedFile *>(holder), bytes, size);
}

}  // namespace

void sink_to_file(OpenedFile *file, GifSink *sink) {
  sink_to(write_file_bytes, file, sink);
}
