#include <windows.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/arguments_windows.h"
#include "platform/command_line.h"
#include "platform/long_path_windows.h"
#include "platform/upper_case_windows.h"
#include "platform/utf8.h"

const bool kSlashBeginsPaths = false;

namespace {

std::vector<std::string> texts;  // what the program's argument list points into
std::vector<char *> values;
std::unique_ptr<bool[]> found_names;

constexpr DWORD kNeverMatched =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;

std::u16string as_u16(const wchar_t *text) {
  return std::u16string(reinterpret_cast<const char16_t *>(text));
}

// The names a pattern matches, in the order the directory search gives them, each after the
// pattern's own directory part. The whole folder is listed and each long name is matched by the
// file system's own wildcard rules here: the system's search would also match the short 8.3
// names ("*.ico" would take "x.icon"), and Wine's search has rules of its own.
void expand(const std::u16string &pattern, std::vector<std::u16string> *names) {
  const std::u16string_view directory = pattern_directory(pattern);
  const std::wstring listing = system_path(std::wstring(directory.begin(), directory.end()) + L"*");
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(listing.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  const std::u16string last = upper_case(std::u16string_view(pattern).substr(directory.size()));
  do {
    std::u16string name = as_u16(found.cFileName);
    if ((found.dwFileAttributes & kNeverMatched) == 0 && matches_pattern(last, upper_case(name))) {
      names->push_back(std::u16string(directory) + name);
    }
  } while (FindNextFileW(search, &found) != 0);
  FindClose(search);
}

}  // namespace

std::vector<std::string> expand_command_line(std::u16string_view line, std::vector<bool> *found) {
  std::vector<std::string> arguments;
  for (const CommandWord &word : split_command_line(line)) {
    std::vector<std::u16string> names;
    if (word.pattern) {
      expand(word.text, &names);
    }
    if (names.empty()) {
      arguments.push_back(utf8_of(word.text));
    }
    for (const std::u16string &name : names) {
      arguments.push_back(utf8_of(name));
    }
    if (found != nullptr) {
      found->resize(arguments.size(), !names.empty());
    }
  }
  return arguments;
}

// The one place that catches: running out of memory while the arguments are taken has its
// own exit status, before the program proper starts.
bool program_arguments(int, char **, Arguments *arguments) {
  try {
    std::vector<bool> found;
    texts = expand_command_line(as_u16(GetCommandLineW()), &found);
    found_names = std::make_unique<bool[]>(texts.size() + 1);
    for (size_t i = 0; i < texts.size(); ++i) {
      values.push_back(texts[i].data());
      found_names[i] = found[i];
    }
    values.push_back(nullptr);
  } catch (const std::bad_alloc &) {
    return false;
  }
  arguments->count = static_cast<int>(values.size() - 1);
  arguments->values = values.data();
  arguments->found = found_names.get();
  return true;
}
