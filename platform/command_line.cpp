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
      } else if (quoted && at + 1 < line.size() && line[at + 1] == u'"') {
        word->text += u'"';  // "" within quotes: one quote, and the quoted part goes on
        ++at;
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

namespace {

// A pattern's characters as the file system reads them when it lists a folder.
enum class Wild {
  kLetter,       // itself, without case
  kStar,         // any characters, none included
  kDosStar,      // "*" before a ".": any characters but the name's last "."
  kDosQuestion,  // "?": one character other than ".", or none at a "." or the name's end
  kDosDot,       // "." before "*" or "?", or at the end: a "." or the name's end
};

struct WildChar {
  Wild kind;
  char16_t letter;
};

std::vector<WildChar> wild_chars(std::u16string_view pattern) {
  std::vector<WildChar> chars;
  chars.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
    Wild kind = Wild::kLetter;
    if (c == u'*') {
      kind = next == u'.' ? Wild::kDosStar : Wild::kStar;
    } else if (c == u'?') {
      kind = Wild::kDosQuestion;
    } else if (c == u'.' && (next == u'*' || next == u'?' || i + 1 == pattern.size())) {
      kind = Wild::kDosDot;
    }
    chars.push_back(WildChar{kind, folded(c)});
  }
  return chars;
}

// Adds state p and every state reachable from it without taking a character of the name,
// at position n of it.
void add_state(const std::vector<WildChar> &pattern, std::u16string_view name, size_t n, size_t p,
               std::vector<bool> *states) {
  while (p <= pattern.size() && !(*states)[p]) {
    (*states)[p] = true;
    if (p == pattern.size()) {
      return;
    }
    const Wild kind = pattern[p].kind;
    const bool at_dot_or_end = n == name.size() || name[n] == u'.';
    if (kind == Wild::kStar || kind == Wild::kDosStar ||
        (kind == Wild::kDosQuestion && at_dot_or_end) ||
        (kind == Wild::kDosDot && n == name.size())) {
      ++p;
    } else {
      return;
    }
  }
}

// Whether pattern character w takes the name's character at n.
bool takes(const WildChar &w, std::u16string_view name, size_t n, size_t last_dot) {
  const char16_t c = name[n];
  switch (w.kind) {
    case Wild::kStar:
      return true;
    case Wild::kDosStar:
      return n != last_dot;
    case Wild::kDosQuestion:
      return c != u'.';
    case Wild::kDosDot:
      return c == u'.';
    case Wild::kLetter:
      return w.letter == folded(c);
  }
  return false;
}

}  // namespace

// Every position of the pattern that the name so far can have reached, one character of the
// name at a time: time in the product of the lengths, memory in the pattern's.
bool matches_pattern(std::u16string_view pattern, std::u16string_view name) {
  const std::vector<WildChar> wild = wild_chars(pattern);
  const size_t last_dot = name.rfind(u'.');
  std::vector<bool> states(wild.size() + 1, false);
  add_state(wild, name, 0, 0, &states);
  for (size_t n = 0; n < name.size(); ++n) {
    std::vector<bool> next(wild.size() + 1, false);
    bool any = false;
    for (size_t p = 0; p < wild.size(); ++p) {
      if (!states[p] || !takes(wild[p], name, n, last_dot)) {
        continue;
      }
      any = true;
      const bool stays = wild[p].kind == Wild::kStar || wild[p].kind == Wild::kDosStar;
      add_state(wild, name, n + 1, stays ? p : p + 1, &next);
    }
    if (!any) {
      return false;
    }
    states.swap(next);
  }
  return states[wild.size()];
}
