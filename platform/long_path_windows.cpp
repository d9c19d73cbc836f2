/*
 * Resolves a name first and prefixes it last, because Windows takes what follows the long prefix
 * literally and no longer works out dots or slashes there. system_path has full_path do the
 * resolving and returns the name unprefixed if that fails. drive_of expects a path that already
 * has the prefix.
 */
#include "platform/long_path_windows.h"

#include <windows.h>

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

bool starts_with(std::wstring_view text, std::wstring_view start) {
  return text.substr(0, start.size()) == start;
}

std::wstring full_path(const std::wstring &name) {
  DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  for (int attempt = 0; size > 0 && attempt < 2; ++attempt) {
    std::wstring full(size, L'\0');
    const DWORD got = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    // On success the count leaves out the terminating null, otherwise it is the size needed with
    // it: "C:\a" asks for 5, then returns 4.
    if (got > 0 && got < size) {
      full.resize(got);
      return full;
    }
    size = got;  // the folder changed meanwhile: once more, with the size it needs now
  }
  return {};
}

}  // namespace

std::wstring drive_of(const std::wstring &path) {
  const size_t letter = kLongPrefix.size();
  // A network path fails here, as "\\?\UNC\" has N where the colon would be.
  if (!starts_with(path, kLongPrefix) || path.size() < letter + 2 || path[letter + 1] != L':') {
    return {};
  }
  return path.substr(0, letter + 2);
}

std::wstring system_path(std::wstring_view name, bool folder) {
  std::wstring given(name);
  if (given.empty() || starts_with(given, kLongPrefix) || starts_with(given, kDevicePrefix)) {
    return given;
  }
  // "/" is "\" to Windows; Wine alone would take a name that starts with it for a Unix path.
  for (wchar_t &c : given) {
    if (c == L'/') {
      c = L'\\';
    }
  }
  std::wstring full = full_path(given);
  if (full.empty()) {
    return given;
  }
  if (starts_with(full, kLongPrefix) || starts_with(full, kDevicePrefix)) {
    return full;
  }
  // "C:\a\" loses its separator, but "C:\", three characters long, must keep it: "C:" alone means
  // the drive's current folder.
  if (folder && full.size() > 3 && full.back() == L'\\') {
    full.pop_back();
  }
  if (starts_with(full, L"\\\\")) {
    return std::wstring(kLongPrefix) + L"UNC\\" + full.substr(2);
  }
  return std::wstring(kLongPrefix) + full;
}
