// The folders on a path kept open, one for each level, bounded: the open ones nearest the top
// of the path are closed first, the last one never, and a closed one is opened again by name
// when it is needed.
#ifndef KORVANE_CONVERT_OPEN_LEVELS_H
#define KORVANE_CONVERT_OPEN_LEVELS_H

#include <cstddef>
#include <vector>

#include "platform/files.h"

// Closes open folders of levels (each with an OpenedFolder folder), from first on and never the
// last level, until at most limit of all of them are open.
template <typename Level>
void bound_open_levels(std::vector<Level> *levels, size_t first, size_t limit) {
  size_t open = 0;
  for (const Level &level : *levels) {
    open += level.folder.handle == -1 ? 0 : 1;
  }
  for (size_t i = first; open > limit && i + 1 < levels->size(); ++i) {
    if ((*levels)[i].folder.handle != -1) {
      close_folder(&(*levels)[i].folder);
      --open;
    }
  }
}

#endif
