// The Windows half of the argument layer, apart from the process's own command line, so that
// the tests can give it lines of their own.
#ifndef KORVANE_PLATFORM_ARGUMENTS_WINDOWS_H
#define KORVANE_PLATFORM_ARGUMENTS_WINDOWS_H

#include <string>
#include <string_view>
#include <vector>

// The arguments of a command line in UTF-8: split, and each pattern replaced in place by the
// names it matches in the order the directory search gives them (hidden, system and directory
// entries never match), or kept as it is when it matches none. With found, each argument's
// entry there is true when it is a name the expansion found.
std::vector<std::string> expand_command_line(std::u16string_view line,
                                             std::vector<bool> *found = nullptr);

#endif
