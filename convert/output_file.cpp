#include "convert/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNoFile = -1;

bool is_same_file(const struct stat &a, const struct stat &b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens without truncating first: only once the file is known not to be the icon itself
// (the same file under a ".GIF" name, a hard or symbolic link, a case-blind file system) may
// its old contents go. O_NONBLOCK keeps a FIFO of that name from hanging the run.
int open_output(const char *name, int icon) {
  int output = open(name, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (output < 0) {
    return kNoFile;
  }
  struct stat output_status;
  struct stat icon_status;
  if (fstat(output, &output_status) != 0 || fstat(icon, &icon_status) != 0 ||
      !S_ISREG(output_status.st_mode) || is_same_file(output_status, icon_status) ||
      ftruncate(output, 0) != 0) {
    close(output);
    return kNoFile;
  }
  return output;
}

}  // namespace

GifFileType *create_gif(const char *name, int icon, int *error) {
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
