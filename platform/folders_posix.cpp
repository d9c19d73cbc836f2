#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/folders.h"

const char kPathSeparator = '/';

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A name of one folder's own: no separator in it, and neither "." nor "..".
bool is_own_name(const std::string &name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool take_folder(int fd, OpenedFolder *folder, FileId *id) {
  struct stat status;
  if (fd < 0) {
    return false;
  }
  if (fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode)) {
    close(fd);
    return false;
  }
  folder->handle = fd;
  *id = FileId{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
  return true;
}

// What an entry is: a link counts as what it leads to, but a link to a folder is never walked,
// and a FIFO, a device or a socket is never opened at all (opening some devices does things).
EntryKind kind_of(int folder, const struct dirent &entry) {
  if (entry.d_type == DT_DIR) {
    return EntryKind::kFolder;
  }
  if (entry.d_type == DT_REG) {
    return EntryKind::kFile;
  }
  struct stat status;
  if (entry.d_type == DT_UNKNOWN) {
    if (fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
      return EntryKind::kLeftOut;
    }
    if (S_ISDIR(status.st_mode)) {
      return EntryKind::kFolder;
    }
    if (!S_ISLNK(status.st_mode)) {
      return S_ISREG(status.st_mode) ? EntryKind::kFile : EntryKind::kLeftOut;
    }
  } else if (entry.d_type != DT_LNK) {
    return EntryKind::kLeftOut;
  }
  return fstatat(folder, entry.d_name, &status, 0) == 0 && S_ISREG(status.st_mode)
             ? EntryKind::kFile
             : EntryKind::kLeftOut;
}

}  // namespace

bool open_named_folder(const char *name, OpenedFolder *folder, FileId *id) {
  return take_folder(open(name, kFolderFlags), folder, id);
}

bool open_subfolder(const OpenedFolder &parent, const std::string &name, OpenedFolder *folder,
                    FileId *id) {
  return is_own_name(name) && take_folder(openat(static_cast<int>(parent.handle), name.c_str(),
                                                 kFolderFlags | O_NOFOLLOW),
                                          folder, id);
}

// Listed through a descriptor of its own, so that the folder's stays where it is.
bool list_folder(const OpenedFolder &folder, std::vector<FolderEntry> *entries) {
  const int fd = static_cast<int>(folder.handle);
  const int listing = openat(fd, ".", kFolderFlags);
  DIR *dir = listing < 0 ? nullptr : fdopendir(listing);
  if (dir == nullptr) {
    if (listing >= 0) {
      close(listing);
    }
    return false;
  }
  entries->clear();
  for (;;) {
    errno = 0;
    const struct dirent *entry = readdir(dir);
    if (entry == nullptr) {
      break;
    }
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      entries->push_back(FolderEntry{entry->d_name, kind_of(fd, *entry)});
    }
  }
  const bool whole = errno == 0;
  closedir(dir);
  return whole;
}

bool make_named_folder(const char *path, OpenedFolder *folder, FileId *id) {
  const std::string whole(path);
  for (size_t slash = whole.find('/', 1); slash != std::string::npos;
       slash = whole.find('/', slash + 1)) {
    mkdir(whole.substr(0, slash).c_str(), 0777);
  }
  mkdir(path, 0777);
  return open_named_folder(path, folder, id);
}

// A link in the folder's place makes mkdirat fail, and O_NOFOLLOW then refuses to open it.
bool make_subfolder(const OpenedFolder &parent, const std::string &name, OpenedFolder *folder,
                    FileId *id) {
  if (!is_own_name(name)) {
    return false;
  }
  mkdirat(static_cast<int>(parent.handle), name.c_str(), 0777);
  return open_subfolder(parent, name, folder, id);
}
