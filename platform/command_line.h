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

// Spaces and tabs separate words, double quotes group, and backslashes follow the Universal
// C Runtime's rule: before a double quote, 2n backslashes give n and the quote groups, 2n + 1
// give n and a quote that belongs to the word; elsewhere a backslash is itself. Within a
// quoted part, "" is one quote that belongs to the word, and the part goes on. The first word, the
// program's name, is taken as Windows takes it: up to a space, or within quotes, with no
// backslash rule. A word is a pattern when a wildcard of it was not written in quotes.
std::vector<CommandWord> split_command_line(std::u16string_view line);

// The part of a pattern that names its directory: up to and including its last backslash,
// slash or colon; empty when it has none.
std::u16string_view pattern_directory(std::u16string_view pattern);

// True when name fits the pattern as the file system's own wildcards have it when a folder is
// listed (dir's rules), letters of ASCII and Latin-1 compared without case: "*" stands for any
// characters, none included, but before a "." for any that leave the name's last "." to it; a
// "?" for one character other than ".", or none at a "." or at the end of the name; a "."
// before "*" or "?", or at the pattern's end, for a "." or the end of the name. So "*.*" takes
// every name, "*." the names without a ".", and "a?.ico" both "a.ico" and "ab.ico".
bool matches_pattern(std::u16string_view pattern, std::u16string_view name);

#endif
