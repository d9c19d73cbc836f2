// One icon's image as a GIF, through giflib, into a sink: the converter's core, which knows
// nothing of files.
#ifndef KORVANE_CONVERT_GIF_WRITER_H
#define KORVANE_CONVERT_GIF_WRITER_H

#include <gif_lib.h>

#include "cli/settings.h"
#include "convert/gif_colour_table.h"
#include "convert/gif_sink.h"
#include "icon/icon_reader.h"

enum class GifOutcome { kWritten, kIconError, kGifError };

// giflib's encoder over the sink; nullptr, with giflib's code, when memory is lacking.
GifFileType *open_gif_writer(GifSink *sink, int *error);

// Writes the icon's image under the settings, with the colour table given, and closes the GIF
// on every path, then
// writes out what the sink holds. On a GIF error *code is giflib's code, or, for a write that
// failed where giflib does not look (its descriptors' fields, the comment, the trailer) or at
// the end, 9: the GIF could not be written whole.
GifOutcome write_gif_image(GifFileType *gif, GifSink *sink, IconStream *icon,
                           const IconImage &image, const ColourTable &table,
                           const Settings &settings, int *code);

#endif
