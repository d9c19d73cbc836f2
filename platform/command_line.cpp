#include "platform/command_line.h"

namespace {

bool is_blank(char16_t c) {
  return c == u' ' || c == u'\t';
}

bool is_wildcard(char16_t c) {
  return c == u'*' || c == u'?';
}

// The program's name: no backslash rule, quotes only group.
size_t take_program_name(std::u16string_view line, CommandWord *word) {
  size_t at = 0;
  bool quoted = false;
  for (; at < line.size() && (quoted || !is_blank(line[at])); ++at) {
    if (line[at] == u'"') {
      quoted = !quoted;
    } else {
      word->text += line[at];
    }
  }
  return at;
}

// One word from at; returns where it ended.
size_t take_word(std::u16string_view line, size_t at, CommandWord *word) {
  bool quoted = false;
  while (at < line.size() && (quoted || !is_blank(line[at]))) {
    size_t backslashes = 0;
    while (at < line.size() && line[at] == u'\\') {
      ++backslashes;
      ++at;
    }
    if (at < line.size() && line[at] == u'"') {
      word->text.append(backslashes / 2, u'\\');
      if (backslashes % 2 == 1) {
        word->text += u'"';
      } else {
        quoted = !quoted;
      }
      ++at;
      continue;
    }
    word->text.append(backslashes, u'\\');
    if (at < line.size() && (quoted || !is_blank(line[at]))) {
      word->pattern = word->pattern || (!quoted && is_wildcard(line[at]));
      word->text += line[at++];
    }
  }
  return at;
}

char16_t folded(char16_t c) {
  if (c >= u'a' && c <= u'z') {
    return static_cast<char16_t>(c - u'a' + u'A');
  }
  // Latin-1's small letters. The Windows half hands names over in the system's own capitals,
  // which cover every alphabet.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
    return static_cast<char16_t>(c - 0x20);
  }
  return c;
}

}  // namespace

std::vector<CommandWord> split_command_line(std::u16string_view line) {
  std::vector<CommandWord> words;
  CommandWord name;
  size_t at = take_program_name(line, &name);
  words.push_back(name);
  for (;;) {
    while (at < line.size() && is_blank(line[at])) {
      ++at;
    }
    if (at == line.size()) {
      return words;
    }
    CommandWord word;
    at = take_word(line, at, &word);
    words.push_back(word);
  }
}

std::u16string_view pattern_directory(std::u16string_view pattern) {
  size_t last = pattern.find_last_of(u"\\/:");
  return last == std::u16string_view::npos ? std::u16string_view() : pattern.substr(0, last + 1);
}

// Backtracking on the last "*" only: linear in practice, and never worse than the product of
// the lengths.
bool matches_pattern(std::u16string_view pattern, std::u16string_view name) {
  size_t p = 0;
  size_t n = 0;
  size_t star = std::u16string_view::npos;
  size_t star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() &&
               (pattern[p] == u'?' || folded(pattern[p]) == folded(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') {
    ++p;
  }
  return p == pattern.size();
}
