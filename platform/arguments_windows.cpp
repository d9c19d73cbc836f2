#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/arguments_windows.h"
#include "platform/command_line.h"
#include "platform/utf8.h"

namespace {

std::vector<std::string> texts;  // what the program's argument list points into
std::vector<char *> values;

constexpr DWORD kNeverMatched =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;

std::u16string as_u16(const wchar_t *text) {
  return std::u16string(reinterpret_cast<const char16_t *>(text));
}

// The text in capitals by the system's own table, as the file system compares names: Greek,
// Cyrillic and every other alphabet too, not just the letters of ASCII and Latin-1.
std::u16string upper_case(std::u16string_view text) {
  std::u16string upper(text);
  const int size = static_cast<int>(text.size());
  if (size > 0 &&
      LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE,
                    reinterpret_cast<const wchar_t *>(text.data()), size,
                    reinterpret_cast<wchar_t *>(upper.data()), size, nullptr, nullptr, 0) != size) {
    upper = text;
  }
  return upper;
}

// The names a pattern matches, in the order the directory search gives them, each after the
// pattern's own directory part. The search also matches the short 8.3 names, so a name
// counts only when its long name fits the pattern: "*.ico" does not take "x.icon".
void expand(const std::u16string &pattern, std::vector<std::u16string> *names) {
  WIN32_FIND_DATAW found;
  std::wstring wide(pattern.begin(), pattern.end());
  HANDLE search = FindFirstFileExW(wide.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  const std::u16string_view directory = pattern_directory(pattern);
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

std::vector<std::string> expand_command_line(std::u16string_view line) {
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
  }
  return arguments;
}

// The one place that catches: running out of memory while the arguments are taken has its
// own exit status, before the program proper starts.
bool program_arguments(int, char **, Arguments *arguments) {
  try {
    texts = expand_command_line(as_u16(GetCommandLineW()));
    for (std::string &text : texts) {
      values.push_back(text.data());
    }
    values.push_back(nullptr);
  } catch (const std::bad_alloc &) {
    return false;
  }
  arguments->count = static_cast<int>(values.size() - 1);
  arguments->values = values.data();
  return true;
}
