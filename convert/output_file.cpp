#include "convert/output_file.h"

#include "convert/output_name.h"
#include "convert/run_gifs.h"
#include "platform/files.h"

namespace {

// True when the file is a GIF this run made from another icon.
bool is_taken(const FileId &file, const IconStream &icon) {
  FileId maker;
  return find_run_gif(file, &maker) && !same_file(maker, icon.file.id);
}

// Opened without truncating first: only once the file is known not to be the icon itself (the
// same file under a ".GIF" name, a hard link, a case-blind file system) nor another icon's GIF
// may its old contents go. A link in the GIF's place is refused rather than followed to
// whatever it names, and so is a file of more than one link: its other names (another icon, a
// file outside the collection) would get the GIF. The count is taken from the opened file
// itself, so no link made after a look can slip through.
bool open_gif(const char *name, const IconStream &icon, OpenedFile *output, bool *taken) {
  *taken = false;
  if (!open_output(name, output)) {
    return false;
  }
  *taken = is_taken(output->id, icon);
  if (*taken || same_file(output->id, icon.file.id) || output->links > 1 ||
      (output->size > 0 && !truncate_output(*output))) {
    close_file(output);
    return false;
  }
  record_run_gif(output->id, icon.file.id);
  return true;
}

// The short name, or the whole base name when the short one is another icon's GIF.
bool open_named_gif(const char *icon_name, const IconStream &icon, std::string *gif_name,
                    OpenedFile *output) {
  *gif_name = output_name(icon_name, kShortBaseName);
  bool taken = false;
  if (open_gif(gif_name->c_str(), icon, output, &taken)) {
    return true;
  }
  if (!taken) {
    return false;
  }
  std::string whole = output_name(icon_name, kWholeBaseName);
  if (whole == *gif_name) {
    return false;
  }
  *gif_name = whole;
  return open_gif(gif_name->c_str(), icon, output, &taken);
}

}  // namespace

GifFileType *create_gif(const char *icon_name, const IconStream &icon, std::string *gif_name,
                        int *error) {
  OpenedFile output;
  int fd = open_named_gif(icon_name, icon, gif_name, &output) ? release_output(&output) : -1;
  if (fd < 0) {
    *error = E_GIF_ERR_OPEN_FAILED;
    return nullptr;
  }
  // giflib leaves the code unset when its very first allocation fails.
  *error = E_GIF_ERR_NOT_ENOUGH_MEM;
  GifFileType *gif = EGifOpenFileHandle(fd, error);
  if (gif == nullptr) {
    close_descriptor(fd);
  }
  return gif;
}
