// Names as the Windows file system takes them at any length: a full path in the "\\?\" form,
// which no MAX_PATH limit applies to, whether or not the system is set up for long paths.
#ifndef KORVANE_PLATFORM_LONG_PATH_WINDOWS_H
#define KORVANE_PLATFORM_LONG_PATH_WINDOWS_H

#include <string>
#include <string_view>

// The name made absolute as Windows resolves it (GetFullPathNameW: the current folder, a
// drive's own current folder, "." and "..", "/" for "\", trailing dots and spaces dropped),
// then in the "\\?\" form ("\\?\UNC\server\share\..." for a network path). A device, which the
// full path names as "\\.\NUL", stays as it is, and so does a name already in either form.
// With folder, a final separator is dropped unless the name is a drive's root, so that the
// folder itself opens. The name as it is when the system cannot resolve it.
std::wstring system_path(std::wstring_view name, bool folder = false);

// The drive of a path in the "\\?\" form, as "\\?\C:"; empty for any other path.
std::wstring drive_of(const std::wstring &path);

#endif
