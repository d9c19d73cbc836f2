#include <windows.h>

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/files_windows.h"
#include "platform/final_path_windows.h"
#include "platform/long_path_windows.h"
#include "platform/utf8.h"

namespace {

// The name as the file system takes it, at any length.
std::wstring wide_name(const char *name, bool folder = false) {
  std::u16string wide = utf16_of(name);
  return system_path(std::wstring(wide.begin(), wide.end()), folder);
}

HANDLE handle_of(const OpenedFile &file) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): OpenedFile keeps the HANDLE's bits in an integer
  return reinterpret_cast<HANDLE>(file.handle);
}

HANDLE handle_of_folder(const OpenedFolder &folder) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): as for OpenedFile
  return reinterpret_cast<HANDLE>(folder.handle);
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
  file->id = id_of(info);
  file->links = info.nNumberOfLinks;
  file->size = uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
  return true;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Removes a file that this program has just created and must not keep, through its handle.
void remove_created(HANDLE file) {
  FILE_DISPOSITION_INFO disposition = {};
  disposition.DeleteFile = TRUE;
  SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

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

size_t folder_part_length(const char *name) {
  const std::string_view text(name);
  const size_t separator = text.find_last_of("\\/");
  if (separator != std::string_view::npos) {
    return separator + 1;
  }
  return text.size() >= 2 && text[1] == ':' ? 2 : 0;
}

// Backup semantics: the only way to open a folder itself. Deleting it is not shared, so the
// folder cannot be renamed or removed while it is open.
bool open_folder_handle(const char *path, uint32_t access, OpenedFolder *folder, FileId *id) {
  std::string name(path);
  if (name.empty() || name.back() == ':') {
    name += '.';  // the current folder, or the drive's current folder
  }
  HANDLE handle =
      CreateFileW(wide_name(name.c_str(), true).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info) == 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    CloseHandle(handle);
    return false;
  }
  folder->handle = reinterpret_cast<intptr_t>(handle);
  *id = id_of(info);
  return true;
}

bool open_folder(const char *name, OpenedFolder *folder) {
  const size_t length = folder_part_length(name);
  FileId id;
  if (!open_folder_handle(std::string(name, length).c_str(), FILE_READ_ATTRIBUTES, folder, &id)) {
    return false;
  }
  folder->name_start = length;
  return true;
}

// Opened by its whole name, as Windows opens files, which follows a link to wherever it leads.
// The folder, opened first, cannot be renamed or removed while it is open; and whatever file
// the name leads to is only read.
bool open_input_in(const OpenedFolder & /*folder*/, const char *name, OpenedFile *file) {
  return open_input(name, file);
}

// FILE_FLAG_OPEN_REPARSE_POINT opens a link in the name's place itself, not what it leads to,
// and describe then refuses it untouched. A name that does not exist is created with CREATE_NEW,
// which makes nothing where any name exists, a dangling link included. Where the system follows
// a link all the same (Wine follows the links of its Unix file system), or the name is another
// file's short 8.3 name, the opened file's final name or folder is another's: refused, and
// removed again when this open created it.
bool open_output_in(const OpenedFolder &folder, const char *name, OpenedFile *file) {
  const std::wstring wide = wide_name(name);
  constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
  constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  HANDLE handle =
      CreateFileW(wide.c_str(), kAccess, FILE_SHARE_READ, nullptr, OPEN_EXISTING, kFlags, nullptr);
  bool created = false;
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
    handle =
        CreateFileW(wide.c_str(), kAccess, FILE_SHARE_READ, nullptr, CREATE_NEW, kFlags, nullptr);
    created = handle != INVALID_HANDLE_VALUE;
  }
  if (handle != INVALID_HANDLE_VALUE &&
      !is_in_folder(handle_of_folder(folder), handle, name + folder.name_start, drive_of(wide))) {
    if (created) {
      remove_created(handle);
    }
    CloseHandle(handle);
    return false;
  }
  return describe(handle, file);
}

void close_folder(OpenedFolder *folder) {
  if (folder->handle != -1) {
    CloseHandle(handle_of_folder(*folder));
    folder->handle = -1;
  }
}

// The file's own position moves to 0 on the way; nothing else looks at it.
bool truncate_output(const OpenedFile &file) {
  LARGE_INTEGER start = {};
  return SetFilePointerEx(handle_of(file), start, nullptr, FILE_BEGIN) != 0 &&
         SetEndOfFile(handle_of(file)) != 0;
}

// With an OVERLAPPED position, as in read_at: the file's own position is neither used nor
// relied on.
bool write_at(const OpenedFile &file, uint64_t position, const uint8_t *bytes, size_t size) {
  while (size > 0) {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const DWORD part = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (WriteFile(handle_of(file), bytes, part, &written, &at) == 0 || written == 0) {
      return false;
    }
    bytes += written;
    size -= written;
    position += written;
  }
  return true;
}

bool close_output(OpenedFile *file) {
  if (file->handle == -1) {
    return false;
  }
  const bool closed = CloseHandle(handle_of(*file)) != 0;
  file->handle = -1;
  return closed;
}

void close_file(OpenedFile *file) {
  if (file->handle != -1) {
    CloseHandle(handle_of(*file));
    file->handle = -1;
  }
}
