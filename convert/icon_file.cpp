/*
 * Opens an icon within its folder, lends its bytes to the icon reader through a read callback, and
 * closes both, leaving open a folder that was only borrowed.
 */
#include "convert/icon_file.h"

namespace {

size_t read_file(const void *holder, uint64_t position, uint8_t *buffer, size_t size) {
  return read_at(*static_cast<const OpenedFile *>(holder), position, buffer, size);
}

}  // namespace

bool open_icon_file(const char *name, IconFile *icon, const OpenedFolder *folder) {
  if (folder != nullptr) {
    icon->folder = *folder;
    icon->owns_folder = false;
  } else if (!open_folder(name, &icon->folder)) {
    return false;
  }
  if (!open_input_in(icon->folder, name, &icon->file)) {
    // Goes through the common close, so a borrowed folder stays open for its owner.
    close_icon_file(icon);
    return false;
  }
  return true;
}

void close_icon_file(IconFile *icon) {
  close_file(&icon->file);
  if (icon->owns_folder) {
    close_folder(&icon->folder);
  }
  icon->folder = OpenedFolder{};
}

ByteSource file_source(const OpenedFile *file) {
  return ByteSource{read_file, file};
}
