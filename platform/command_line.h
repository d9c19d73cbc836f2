// Splitting a Windows command line into words and matching a word's wildcards against names,
// as the Windows half of the argument layer does it. Plain code, built on every system, so
// that its tests run everywhere.
#ifndef KORVANE_PLATFORM_COMMAND_LINE_H
#define KORVANE_PLATFORM_COMMAND_LINE_H

#include <string>
#include <string_view>
#include <vector>

struct CommandWord {
  std::u16string text;   // with its quotes taken away
  bool pattern = false;  // a "*" or "?" stands outside double quotes
};

// Spaces and tabs separate words, double quotes group, and backslashes follow the C runtime's
// rule: before a double quote, 2n backslashes give n and the quote groups, 2n + 1 give n and a
// quote that belongs to the word; elsewhere a backslash is itself. The first word, the
// program's name, is taken as Windows takes it: up to a space, or within quotes, with no
// backslash rule. A word is a pattern when a wildcard of it was not written in quotes.
std::vector<CommandWord> split_command_line(std::u16string_view line);

// The part of a pattern that names its directory: up to and including its last backslash,
// slash or colon; empty when it has none.
std::u16string_view pattern_directory(std::u16string_view pattern);

// True when name fits the pattern, letters of ASCII and Latin-1 compared without case: "*"
// stands for any characters, none included, and "?" for exactly one.
bool matches_pattern(std::u16string_view pattern, std::u16string_view name);

#endif
