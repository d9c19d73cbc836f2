// Where an open file is, as the file system itself has it: the check that a file opened by its
// name is the one its open folder holds, links, junctions and short 8.3 names resolved.
#ifndef KORVANE_PLATFORM_FINAL_PATH_WINDOWS_H
#define KORVANE_PLATFORM_FINAL_PATH_WINDOWS_H

#include <windows.h>

#include <string>

#include "platform/files.h"

// Which file the information is of: its volume serial number and file index.
FileId id_of(const BY_HANDLE_FILE_INFORMATION &info);

// True when the open file is in the open folder and, with a name, when its own final name is that
// name: a link, a junction or another file's short name in that name's place has the final
// name or folder of another file. The file's final folder must be the folder's final path,
// and what both paths lead to now must be the open file and the open folder themselves, so
// that a folder renamed or swapped meanwhile is caught also where the system keeps the names
// a file was opened by (Wine).
// volume is the root of the volume the names were given on (\\?\C:), or empty: where the
// system cannot name a long path's final path, the paths are found from there.
bool is_in_folder(HANDLE folder, HANDLE file, const char *own_name, const std::wstring &volume);

#endif
