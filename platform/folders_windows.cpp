#include <windows.h>
#include <winternl.h>

#include <ntstatus.h>

#include <string>
#include <vector>

#include "platform/files_windows.h"
#include "platform/final_path_windows.h"
#include "platform/folders.h"
#include "platform/long_path_windows.h"
#include "platform/utf8.h"

const char kPathSeparator = '\\';

// ntdll's, as documented; winternl.h leaves it out.
// NOLINTNEXTLINE(readability-identifier-naming): the system's own name
extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE file, HANDLE event, PIO_APC_ROUTINE apc,
                                               PVOID apc_context, PIO_STATUS_BLOCK status,
                                               PVOID buffer, ULONG length,
                                               FILE_INFORMATION_CLASS kind, BOOLEAN single,
                                               PUNICODE_STRING name, BOOLEAN restart);

namespace {

HANDLE handle_of(const OpenedFolder &folder) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): OpenedFolder keeps the HANDLE's bits in an integer
  return reinterpret_cast<HANDLE>(folder.handle);
}

constexpr DWORD kLeftOutAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
constexpr ACCESS_MASK kFolderAccess =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
// Not shared for deleting: an open folder cannot be renamed or removed.
constexpr ULONG kFolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

EntryKind kind_of(DWORD attributes) {
  if ((attributes & kLeftOutAttributes) != 0) {
    return EntryKind::kLeftOut;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    // A junction or a link to a folder; Wine lists a Unix link to a folder so too.
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? EntryKind::kLeftOut
                                                            : EntryKind::kFolder;
  }
  return EntryKind::kFile;
}

// Takes an open handle when it is a folder of its own, not a link to one.
bool take_folder(HANDLE handle, OpenedFolder *folder, FileId *id) {
  BY_HANDLE_FILE_INFORMATION info;
  FILE_ATTRIBUTE_TAG_INFO tag = {};
  if (GetFileInformationByHandle(handle, &info) == 0 ||
      GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) == 0 ||
      ((info.dwFileAttributes | tag.FileAttributes) & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      ((info.dwFileAttributes | tag.FileAttributes) & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    CloseHandle(handle);
    return false;
  }
  folder->handle = reinterpret_cast<intptr_t>(handle);
  *id = id_of(info);
  return true;
}

// A name of one folder's own: no separator in it, and neither "." nor "..".
bool is_own_name(const std::u16string &name) {
  return !name.empty() && name != u"." && name != u".." &&
         name.find_first_of(u"\\/:") == std::u16string::npos && name.size() < 32768;
}

UNICODE_STRING counted(std::u16string *name) {
  UNICODE_STRING text;
  text.Buffer = reinterpret_cast<PWSTR>(name->data());
  text.Length = static_cast<USHORT>(name->size() * sizeof(char16_t));
  text.MaximumLength = text.Length;
  return text;
}

// Opens (or with disposition FILE_CREATE makes) name in parent, by the parent's handle; the
// name's final part is never followed where it is a link.
NTSTATUS open_relative(const OpenedFolder &parent, std::u16string name, ULONG disposition,
                       HANDLE *handle) {
  UNICODE_STRING text = counted(&name);
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, handle_of(parent), nullptr);
  IO_STATUS_BLOCK status;
  return NtCreateFile(handle, kFolderAccess, &attributes, &status, nullptr, FILE_ATTRIBUTE_NORMAL,
                      kFolderShare, disposition,
                      FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT |
                          FILE_OPEN_FOR_BACKUP_INTENT | FILE_OPEN_REPARSE_POINT,
                      nullptr, 0);
}

// The entry's attributes as the parent's listing has them: where the system follows a link
// all the same (Wine), the listing still tells a link from a folder.
bool listed_as_folder(const OpenedFolder &parent, std::u16string name) {
  std::vector<DWORD> buffer(
      (sizeof(FILE_DIRECTORY_INFORMATION) + 2 * name.size() + 64) / sizeof(DWORD) + 1);
  UNICODE_STRING text = counted(&name);
  IO_STATUS_BLOCK status;
  if (!NT_SUCCESS(NtQueryDirectoryFile(handle_of(parent), nullptr, nullptr, nullptr, &status,
                                       buffer.data(),
                                       static_cast<ULONG>(buffer.size() * sizeof(DWORD)),
                                       FileDirectoryInformation, TRUE, &text, TRUE))) {
    return false;
  }
  const auto *entry = reinterpret_cast<const FILE_DIRECTORY_INFORMATION *>(buffer.data());
  return (entry->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (entry->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

std::wstring as_wide(const std::u16string &text) {
  return std::wstring(text.begin(), text.end());
}

}  // namespace

// The folder named may be a link: the user named it, and it is followed.
bool open_named_folder(const char *name, OpenedFolder *folder, FileId *id) {
  return open_folder_handle(name, kFolderAccess, folder, id);
}

bool open_subfolder(const OpenedFolder &parent, const std::string &name, OpenedFolder *folder,
                    FileId *id) {
  const std::u16string wide = utf16_of(name);
  HANDLE handle = INVALID_HANDLE_VALUE;
  return is_own_name(wide) && listed_as_folder(parent, wide) &&
         NT_SUCCESS(open_relative(parent, wide, FILE_OPEN, &handle)) &&
         take_folder(handle, folder, id);
}

bool list_folder(const OpenedFolder &folder, std::vector<FolderEntry> *entries) {
  entries->clear();
  constexpr size_t kListingBytes = size_t{64} * 1024;
  std::vector<DWORD> buffer(kListingBytes / sizeof(DWORD));
  for (BOOLEAN restart = TRUE;; restart = FALSE) {
    IO_STATUS_BLOCK status;
    const NTSTATUS got =
        NtQueryDirectoryFile(handle_of(folder), nullptr, nullptr, nullptr, &status, buffer.data(),
                             static_cast<ULONG>(buffer.size() * sizeof(DWORD)),
                             FileDirectoryInformation, FALSE, nullptr, restart);
    if (got == STATUS_NO_MORE_FILES) {
      return true;
    }
    if (!NT_SUCCESS(got)) {
      return false;
    }
    const auto *bytes = reinterpret_cast<const uint8_t *>(buffer.data());
    for (size_t at = 0;;) {
      const auto *entry = reinterpret_cast<const FILE_DIRECTORY_INFORMATION *>(bytes + at);
      const std::u16string name(reinterpret_cast<const char16_t *>(entry->FileName),
                                entry->FileNameLength / sizeof(WCHAR));
      if (name != u"." && name != u"..") {
        entries->push_back(FolderEntry{utf8_of(name), kind_of(entry->FileAttributes)});
      }
      if (entry->NextEntryOffset == 0) {
        break;
      }
      at += entry->NextEntryOffset;
    }
  }
}

bool make_named_folder(const char *path, OpenedFolder *folder, FileId *id) {
  const std::wstring whole = system_path(as_wide(utf16_of(path)), true);
  // Past "\\?\": each folder on the way, then the folder itself; those that exist stay.
  for (size_t separator = whole.find(L'\\', 4); separator != std::wstring::npos;
       separator = whole.find(L'\\', separator + 1)) {
    CreateDirectoryW(whole.substr(0, separator).c_str(), nullptr);
  }
  CreateDirectoryW(whole.c_str(), nullptr);
  return open_named_folder(path, folder, id);
}

// FILE_CREATE makes nothing where any name stands, a junction or a link included; the
// folder made is in the parent, whatever has been swapped in above it.
bool make_subfolder(const OpenedFolder &parent, const std::string &name, OpenedFolder *folder,
                    FileId *id) {
  const std::u16string wide = utf16_of(name);
  if (!is_own_name(wide)) {
    return false;
  }
  HANDLE handle = INVALID_HANDLE_VALUE;
  const NTSTATUS made = open_relative(parent, wide, FILE_CREATE, &handle);
  if (NT_SUCCESS(made)) {
    return take_folder(handle, folder, id);
  }
  return made == STATUS_OBJECT_NAME_COLLISION && open_subfolder(parent, name, folder, id);
}
