// An icon file opened for reading: the folder it was found in, where its GIF goes, and the
// file itself, whose bytes the icon reader reads.
#ifndef KORVANE_CONVERT_ICON_FILE_H
#define KORVANE_CONVERT_ICON_FILE_H

#include "convert/gif_place.h"
#include "icon/icon_reader.h"
#include "platform/files.h"

struct IconFile {
  OpenedFolder folder;
  bool owns_folder = true;  // false: a walk's folder, which the walk closes
  OpenedFile file;
  const GifPlace *place = nullptr;  // where its GIFs go; nullptr: beside it
};

// Opens the icon's folder, then the icon in it: a regular file, read only; false for anything
// that cannot be opened or is not a regular file (a directory, FIFO or device), with nothing
// left open. Never blocks. With folder, the icon is opened in that open folder instead, which is
// only borrowed.
bool open_icon_file(const char *name, IconFile *icon, const OpenedFolder *folder = nullptr);
void close_icon_file(IconFile *icon);

// The open file's bytes, as an icon stream's source; the file must outlive the stream.
ByteSource file_source(const OpenedFile *file);

#endif
