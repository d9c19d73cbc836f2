// The GIF sink's file half: a GIF's bytes written into its open file.
#ifndef KORVANE_CONVERT_FILE_SINK_H
#define KORVANE_CONVERT_FILE_SINK_H

#include "convert/gif_sink.h"
#include "platform/files.h"

// A sink that writes into the open file, at its current position.
void sink_to_file(OpenedFile *file, GifSink *sink);

#endif
