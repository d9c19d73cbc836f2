// The GIFs this run has made, each with the icon it was made from, so that no icon's GIF is
// written over by another icon's that happens to get the same name.
#ifndef KORVANE_CONVERT_RUN_GIFS_H
#define KORVANE_CONVERT_RUN_GIFS_H

#include <cstddef>

#include "platform/files.h"

// Sets *icon to the icon that this run made the GIF gif from, and *this_conversion to whether
// the conversion under way made it; false when the run made no such GIF.
bool find_run_gif(const FileId &gif, FileId *icon, bool *this_conversion);

// Starts the conversion of one named file: the GIFs it makes from now on are its own, which its
// later images may not write over. Naming the same file again starts another.
void start_run_conversion();

// Notes that the GIF gif is made from icon by the conversion under way; a GIF already noted
// keeps its icon.
void record_run_gif(const FileId &gif, const FileId &icon);

// Forgets every GIF noted, as at the start of a run.
void forget_run_gifs();

size_t run_gif_count();

#endif
