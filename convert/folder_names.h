// How a folder's name is written in the names below it, and the name it has of its own.
#ifndef KORVANE_CONVERT_FOLDER_NAMES_H
#define KORVANE_CONVERT_FOLDER_NAMES_H

#include <string>

// The name as the folder part of the names in it: with the system's separator after it, unless
// it ends with a separator already or is a drive such as "d:". Empty stays empty: the current
// folder.
std::string folder_part_of(const std::string &name);

// The folder's own last name: "icons" for "a/icons" and "icons/"; empty for ".", "..", a root
// or a drive, which add no name of their own.
std::string last_folder_name(std::string name);

#endif
