#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "platform/files.h"
#include "platform/files_windows.h"
#include "platform/utf8.h"

namespace {

std::wstring wide_name(const char *name) {
  std::u16string wide = utf16_of(name);
  return std::wstring(wide.begin(), wide.end());
}

HANDLE handle_of(const OpenedFile &file) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): OpenedFile keeps the HANDLE's bits in an integer
  return reinterpret_cast<HANDLE>(file.handle);
}

// Fills in what the rest of the program knows of an open handle; false when it is not a plain
// file on disk. The handle is closed then.
bool describe(HANDLE handle, OpenedFile *file) {
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  FILE_ATTRIBUTE_TAG_INFO tag = {};
  if (!is_plain_disk_file(GetFileType(handle), 0) ||
      GetFileInformationByHandle(handle, &info) == 0 ||
      GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) == 0 ||
      !is_plain_disk_file(FILE_TYPE_DISK, info.dwFileAttributes | tag.FileAttributes)) {
    CloseHandle(handle);
    return false;
  }
  file->handle = reinterpret_cast<intptr_t>(handle);
  file->id =
      FileId{info.dwVolumeSerialNumber, uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
  file->links = info.nNumberOfLinks;
  file->size = uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
  return true;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

bool is_plain_disk_file(uint32_t file_type, uint32_t attributes) {
  return file_type == FILE_TYPE_DISK &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// A device name (CON, NUL, COM1, also nul.ico) opens the device, which GetFileType tells
// apart from a file before anything is read; a directory does not open without backup
// semantics.
bool open_input(const char *name, OpenedFile *file) {
  return describe(CreateFileW(wide_name(name).c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                  file);
}

size_t read_at(const OpenedFile &file, uint64_t position, uint8_t *buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    OVERLAPPED at = {};
    const uint64_t offset = position + done;
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const size_t left = size - done;
    DWORD got = 0;
    if (ReadFile(handle_of(file), buffer + done,
                 left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left), &got, &at) == 0 ||
        got == 0) {
      break;
    }
    done += got;
  }
  return done;
}

// FILE_FLAG_OPEN_REPARSE_POINT opens a link in the name's place itself, not what it leads
// to, and describe then refuses it untouched: OPEN_ALWAYS creates nothing where a name exists.
bool open_output(const char *name, OpenedFile *file) {
  return describe(
      CreateFileW(wide_name(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr),
      file);
}

bool truncate_output(const OpenedFile &file) {
  LARGE_INTEGER start = {};
  return SetFilePointerEx(handle_of(file), start, nullptr, FILE_BEGIN) != 0 &&
         SetEndOfFile(handle_of(file)) != 0;
}

int release_output(OpenedFile *file) {
  int fd = _open_osfhandle(file->handle, _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    close_file(file);
  }
  file->handle = -1;
  return fd;
}

void close_file(OpenedFile *file) {
  if (file->handle != -1) {
    CloseHandle(handle_of(*file));
    file->handle = -1;
  }
}

void close_descriptor(int fd) {
  _close(fd);
}
