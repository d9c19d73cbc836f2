#include "platform/final_path_windows.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/upper_case_windows.h"
#include "platform/utf8.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The path the file system itself has for an open file, links, junctions and short 8.3 names
// resolved, in a form that opens again: with its drive letter (\\?\C:\icons\app.ico), or,
// on a volume without one, by the volume's device (\\?\GLOBALROOT\Device\HarddiskVolume2\...).
// Empty when unknown.
std::wstring system_final_path(HANDLE handle) {
  for (DWORD form : {VOLUME_NAME_DOS, VOLUME_NAME_NT}) {
    std::wstring path(MAX_PATH, L'\0');
    DWORD got = GetFinalPathNameByHandleW(handle, path.data(), MAX_PATH, form);
    if (got >= MAX_PATH) {
      path.assign(got, L'\0');
      got = GetFinalPathNameByHandleW(handle, path.data(), got, form);
    }
    if (got > 0 && got < path.size()) {
      path.resize(got);
      return form == VOLUME_NAME_NT ? L"\\\\?\\GLOBALROOT" + path : path;
    }
  }
  return {};
}

// The same from the file's path on its volume, after the volume's root (\\?\C:), for a system
// that names no final path past MAX_PATH (Wine). Where the root is another volume's, the path
// names another file or none, and the checks that open it again refuse it.
std::wstring final_path(HANDLE handle, const std::wstring &volume) {
  std::wstring path = system_final_path(handle);
  if (!path.empty() || volume.empty()) {
    return path;
  }
  std::vector<DWORD> buffer((sizeof(FILE_NAME_INFO) + 65536) / sizeof(DWORD));
  auto *info = reinterpret_cast<FILE_NAME_INFO *>(buffer.data());
  if (GetFileInformationByHandleEx(handle, FileNameInfo, info,
                                   static_cast<DWORD>(buffer.size() * sizeof(DWORD))) == 0 ||
      info->FileNameLength == 0 || info->FileName[0] != L'\\') {
    return {};
  }
  return volume + std::wstring(info->FileName, info->FileNameLength / sizeof(WCHAR));
}

bool identity_of(HANDLE handle, FileId *id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info) == 0) {
    return false;
  }
  *id = id_of(info);
  return true;
}

// The identity of what a path names now, folder or file, without following a link there.
bool identity_at(const std::wstring &path, FileId *id) {
  HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  const bool known = identity_of(handle, id);
  CloseHandle(handle);
  return known;
}

bool same_identity(HANDLE handle, const std::wstring &path) {
  FileId opened;
  FileId named;
  return identity_of(handle, &opened) && identity_at(path, &named) && same_file(opened, named);
}

std::wstring upper_wide(const std::wstring &text) {
  const std::u16string upper = upper_case(std::u16string(text.begin(), text.end()));
  return std::wstring(upper.begin(), upper.end());
}

}  // namespace

FileId id_of(const BY_HANDLE_FILE_INFORMATION &info) {
  return FileId{info.dwVolumeSerialNumber,
                uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

bool is_in_folder(HANDLE folder, HANDLE file, const char *own_name, const std::wstring &volume) {
  const std::wstring path = final_path(file, volume);
  std::wstring folder_path = final_path(folder, volume);
  if (folder_path.empty() || folder_path.back() != L'\\') {
    folder_path += L'\\';
  }
  const size_t separator = path.rfind(L'\\');
  if (separator == std::wstring::npos ||
      upper_wide(path.substr(0, separator + 1)) != upper_wide(folder_path) ||
      !same_identity(folder, folder_path) || !same_identity(file, path)) {
    return false;
  }
  const std::u16string final_name(path.begin() + static_cast<std::ptrdiff_t>(separator) + 1,
                                  path.end());
  return own_name == nullptr || upper_case(final_name) == upper_case(utf16_of(own_name));
}
