#include "convert/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "convert/output_name.h"
#include "convert/run_gifs.h"

namespace {

constexpr int kNoFile = -1;

// True when the file is a GIF this run made from another icon.
bool is_taken(const FileId &file, const IconStream &icon) {
  FileId maker;
  return find_run_gif(file, &maker) && !same_file(maker, icon.id);
}

// Opens without truncating first: only once the file is known not to be the icon itself (the
// same file under a ".GIF" name, a hard link, a case-blind file system) nor another icon's GIF
// may its old contents go. O_NOFOLLOW: a symbolic link in the GIF's place, dangling or not, is
// refused rather than followed to whatever it names. A file of more than one link is refused
// too: its other names (another icon, a file outside the collection) would get the GIF. The
// count is taken from the descriptor itself, so no link made after a look can slip through.
// O_NONBLOCK keeps a FIFO of that name from hanging the run.
int open_output(const char *name, const IconStream &icon, bool *taken) {
  *taken = false;
  int output =
      open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (output < 0) {
    return kNoFile;
  }
  struct stat status;
  if (fstat(output, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(output);
    return kNoFile;
  }
  FileId file{status.st_dev, status.st_ino};
  *taken = is_taken(file, icon);
  if (*taken || same_file(file, icon.id) || status.st_nlink > 1 ||
      (status.st_size > 0 && ftruncate(output, 0) != 0)) {
    close(output);
    return kNoFile;
  }
  record_run_gif(file, icon.id);
  return output;
}

// The short name, or the whole base name when the short one is another icon's GIF.
int open_named_output(const char *icon_name, const IconStream &icon, std::string *gif_name) {
  *gif_name = output_name(icon_name, kShortBaseName);
  bool taken = false;
  int output = open_output(gif_name->c_str(), icon, &taken);
  if (!taken) {
    return output;
  }
  std::string whole = output_name(icon_name, kWholeBaseName);
  if (whole == *gif_name) {
    return kNoFile;
  }
  *gif_name = whole;
  return open_output(gif_name->c_str(), icon, &taken);
}

}  // namespace

GifFileType *create_gif(const char *icon_name, const IconStream &icon, std::string *gif_name,
                        int *error) {
  int output = open_named_output(icon_name, icon, gif_name);
  if (output == kNoFile) {
    *error = E_GIF_ERR_OPEN_FAILED;
    return nullptr;
  }
  // giflib leaves the code unset when its very first allocation fails.
  *error = E_GIF_ERR_NOT_ENOUGH_MEM;
  GifFileType *gif = EGifOpenFileHandle(output, error);
  if (gif == nullptr) {
    close(output);
  }
  return gif;
}
