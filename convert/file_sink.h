// The GIF sink's file half: a GIF's bytes written into its open file.
#ifndef KORVANE_CONVERT_FILE_SINK_H
#define KORVANE_CONVERT_FILE_SINK_H

#include "convert/gif_sink.h"
#include "platform/files.h"

#include <cstdint>
#include <vector>

// Where a GIF's bytes go in its file: the file, where its next byte goes, and, where a front
// end keeps one, a copy of every byte written.
struct FilePlace {
  const OpenedFile *file = nullptr;
  uint64_t position = 0;
  std::vector<uint8_t> *copy = nullptr;
};

// A sink that writes into the file from the place on.
void sink_to_file(FilePlace *place, GifSink *sink);

#endif
