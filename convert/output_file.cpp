#include "convert/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNoFile = -1;

bool is_icon(const struct stat &file, const IconStream &icon) {
  return file.st_dev == icon.device && file.st_ino == icon.inode;
}

// Opens without truncating first: only once the file is known not to be the icon itself
// (the same file under a ".GIF" name, a hard or symbolic link, a case-blind file system) may
// its old contents go. O_NONBLOCK keeps a FIFO of that name from hanging the run.
int open_output(const char *name, const IconStream &icon) {
  int output = open(name, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (output < 0) {
    return kNoFile;
  }
  struct stat status;
  if (fstat(output, &status) != 0 || !S_ISREG(status.st_mode) || is_icon(status, icon) ||
      (status.st_size > 0 && ftruncate(output, 0) != 0)) {
    close(output);
    return kNoFile;
  }
  return output;
}

}  // namespace

GifFileType *create_gif(const char *name, const IconStream &icon, int *error) {
  int output = open_output(name, icon);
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
