/*
 * Adds or strips the separator of folder names, relying on folder_part_length to say where a
 * name's folder part ends.
 */
#include "convert/folder_names.h"

#include "platform/files.h"
#include "platform/folders.h"

std::string folder_part_of(const std::string &name) {
  if (name.empty() || folder_part_length(name.c_str()) == name.size()) {
    return name;
  }
  return name + kPathSeparator;
}

std::string last_folder_name(std::string name) {
  // Without the ':' test, "d:" would be cut to "d" and pass for a folder's name.
  while (!name.empty() && name.back() != ':' && folder_part_length(name.c_str()) == name.size()) {
    name.pop_back();
  }
  std::string last = name.substr(folder_part_length(name.c_str()));
  return last == "." || last == ".." ? std::string() : last;
}
