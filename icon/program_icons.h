// The icons inside a Windows program or library: the icon groups of a 16-bit (NE) or a 32- or
// 64-bit (PE) executable, each with the places of its icons' images, read from the file's bytes.
#ifndef KORVANE_ICON_PROGRAM_ICONS_H
#define KORVANE_ICON_PROGRAM_ICONS_H

#include <cstdint>
#include <string>
#include <vector>

#include "icon/icon_reader.h"

// One icon a group lists: the size its entry gives (a byte of 0 is 256) and, when the file
// holds an icon of the number it names, where that icon's image is.
struct GroupIcon {
  int width = 0;
  int height = 0;
  bool found = false;
  uint64_t position = 0;
  uint32_t size = 0;
};

// A group, named by a number ("3") or by its string name as it is stored. A group whose data
// begins in the bytes of an earlier group's (many groups may share one group's data) repeats
// that group: it has no name or icons of its own.
struct IconGroup {
  std::string name;
  std::vector<GroupIcon> icons;
  int repeats = -1;  // the earlier group's place in the file, from 0, or -1
};

enum class ProgramKind {
  kNone,        // not an executable: no MZ header leading to NE or PE
  kUnreadable,  // an executable whose resources could not be read
  kProgram,     // an executable whose resource table was read: groups in their stored order
};

struct ProgramIcons {
  ProgramKind kind = ProgramKind::kNone;
  std::vector<IconGroup> groups;
  size_t cursor_groups = 0;  // the cursors it holds, which are not read
};

// Reads the icon groups of an executable. Every count and place comes from the file and is
// trusted only as far as the file's bytes go: the work is bounded by what the file holds.
ProgramIcons read_program_icons(const ByteSource &bytes);

// A part of a source, seen as a source of its own from position 0: an icon's image inside a
// program.
struct ByteWindow {
  ByteSource whole;
  uint64_t start = 0;
  uint64_t size = 0;
};
ByteSource window_source(const ByteWindow *window);

// Reads the image of a group's icon from its window as read_image reads an icon file's
// directory entry: true for a 16-colour image, *entry saying what it is either way.
bool read_group_image(IconStream *icon, const GroupIcon &listed, IconImage *image,
                      ImageEntry *entry, bool palette_images = false);

#endif
