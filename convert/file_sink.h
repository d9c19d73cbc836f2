// The GIF sink's file half: a GIF's bytes written into its open file.
#ifndef KORVANE_CONVERT_FILE_SINK_H
#define KORVANE_CONVERT_FILE_SINK_H

#include "convert/gif_sink.h"
#include "platform/files.h"

// Where a GIF's bytes go in its file: the file, and where its next byte goes.
struct FilePlace {
  const OpenedFile *file = nullptr;
  uint64_t position = 0;
};

// A sink that writes into the file from the place on.
void sink_to_file(FilePlace *place, GifSink *sink);

#endif
