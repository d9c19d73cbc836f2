// Where an icon's GIFs go: beside the icon, or into a folder of the output tree that -o names.
#ifndef KORVANE_CONVERT_GIF_PLACE_H
#define KORVANE_CONVERT_GIF_PLACE_H

#include <string>
#include <vector>

#include "convert/output_tree.h"

struct GifPlace {
  OutputTree *tree = nullptr;      // nullptr: beside the icon
  std::vector<std::string> below;  // the folders below the tree's root, on the way to the GIFs'
  std::string folder_part;         // the GIFs' folder as their names show it, separator included
};

#endif
