// How the Windows build splits its command line and matches its patterns.
#include <gtest/gtest.h>

#include "platform/command_line.h"
#include "platform/utf8.h"

namespace {

// The words as "[text]", with a "*" after a pattern's.
std::string words_of(const char *line) {
  std::string shown;
  for (const CommandWord &word : split_command_line(utf16_of(line))) {
    shown += "[" + utf8_of(word.text) + "]" + (word.pattern ? "*" : "");
  }
  return shown;
}

TEST(CommandLine, SplitsAsTheCRuntimeDoes) {
  struct Case {
    const char *line;
    const char *words;
  };
  const Case cases[] = {
      {"korvane.exe", "[korvane.exe]"},
      {"korvane a.ico  -m2\tb.ico ", "[korvane][a.ico][-m2][b.ico]"},
      {"\"C:\\Program Files\\korvane.exe\" x", "[C:\\Program Files\\korvane.exe][x]"},
      {"k \"My Icons\\a.ico\" \"\"", "[k][My Icons\\a.ico][]"},
      // Wildcards outside quotes make a pattern; inside quotes they do not.
      {"k *.ico \"*.ico\" icons\\?.ico", "[k][*.ico]*[*.ico][icons\\?.ico]*"},
      {"k \"My Icons\"\\*.ico \"a*\"b", "[k][My Icons\\*.ico]*[a*b]"},
      {"k -?", "[k][-?]*"},
      // Backslashes: literal, but before a quote 2n give n and the quote groups, 2n+1 give n
      // and a quote of the word's own.
      {"k a\\b c\\\\d", "[k][a\\b][c\\\\d]"},
      {"k a\\\"b \"c\\\\\" d", "[k][a\"b][c\\][d]"},
      {"k a\\\\\\\"b", "[k][a\\\"b]"},         // three: one, and the quote is the word's
      {"k \"a\\\\\\\\\" x", "[k][a\\\\][x]"},  // four: two, and the quote closes
      {"k \"open quote", "[k][open quote]"},
      // "" within quotes is one quote and the quoted part goes on; outside, an empty part.
      {"k \"a b\"\" c.ico\" d.ico", "[k][a b\" c.ico][d.ico]"},
      {"k \"\"\"\"", "[k][\"]"},
      {"k a\"\"b c", "[k][ab][c]"},
      {"k \"x\"\"\"", "[k][x\"]"},
      {"k \xc3\xa9\xe2\x82\xac.ico", "[k][\xc3\xa9\xe2\x82\xac.ico]"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(words_of(c.line), c.words);
  }
}

// Only the line it is given: what follows it in memory (here a quote, a backslash or a letter)
// is not read.
TEST(CommandLine, SplitsOnlyTheLineItIsGiven) {
  struct Case {
    const char16_t *text;
    size_t length;
    const char *words;
  };
  const Case cases[] = {
      {u"k\"x", 1, "[k]"},           {u"k a\\\"", 4, "[k][a\\]"}, {u"k a\\b", 4, "[k][a\\]"},
      {u"k a\\\\", 4, "[k][a\\]"},   {u"k \"a\"\"", 5, "[k][a]"}, {u"k \"a\"b", 5, "[k][a]"},
      {u"k \"a\\\"", 5, "[k][a\\]"}, {u"k a ", 3, "[k][a]"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(utf8_of(std::u16string(c.text, c.length)));
    std::string shown;
    for (const CommandWord &word : split_command_line(std::u16string_view(c.text, c.length))) {
      shown += "[" + utf8_of(word.text) + "]";
    }
    EXPECT_EQ(shown, c.words);
  }
}

TEST(CommandLine, MatchesLongNamesWithoutCase) {
  struct Case {
    const char16_t *pattern;
    const char16_t *name;
    bool matches;
  };
  const Case cases[] = {
      {u"*.ico", u"app.ico", true},
      {u"*.ico", u"APP.ICO", true},
      {u"*.ico", u"app.icon", false},
      {u"*.ico", u"app.ico.bak", false},
      {u"?.ico", u"a.ico", true},
      {u"?.ico", u"ab.ico", false},
      {u"a*b*c", u"aXbYbZc", true},
      {u"a*b*c", u"aXbYbZ", false},
      {u"*", u"", true},
      {u"-?", u"-x", true},
      {u"\u00e9*", u"\u00c9t\u00e9.ico", true},
      // The file system's own rules for "*.*", "." and "?".
      {u"*.*", u"noext", true},
      {u"*.*", u"a.b.c", true},
      {u"*.", u"noext", true},
      {u"*.", u"a.ico", false},
      {u"*.???", u"noext", true},
      {u"*.???", u"a.ico", true},
      {u"*.???", u"a.icon", false},
      {u"noext.*", u"noext", true},
      {u"noext.*", u"noext.ico", true},
      {u"a?.ico", u"a.ico", true},
      {u"a?.ico", u"ab.ico", true},
      {u"a?.ico", u"abc.ico", false},
      {u"a??", u"a", true},
      {u"a??", u"abc", true},
      {u"a??", u"abcd", false},
      {u"?", u".", false},
      {u"*.ico", u"a.b.ico", true},
      {u"*b.ico", u"ab.ico", true},
      {u"x*.y", u"x.a.y", true},
      // The first and last letters of ASCII, folded both ways.
      {u"a*z", u"AZ", true},
      {u"A*Z", u"az", true},
      {u"[", u"{", false},
      {u"?b", u"b", false},
      {u"b*", u"a.ico", false},
      // Latin-1's small letters, from \u00e0 to \u00fe but the division sign.
      {u"\u00e0", u"\u00c0", true},
      {u"\u00fe", u"\u00de", true},
      {u"\u00f7", u"\u00d7", false},
      {u"\u00ff", u"\u00df", false},
      {u"\u00df", u"\u00ff", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(utf8_of(c.pattern) + " " + utf8_of(c.name));
    EXPECT_EQ(matches_pattern(c.pattern, c.name), c.matches);
  }
  EXPECT_EQ(pattern_directory(u"c:icons\\sub/*.ico"), u"c:icons\\sub/");
  EXPECT_EQ(pattern_directory(u"d:*.ico"), u"d:");
  EXPECT_EQ(pattern_directory(u"*.ico"), u"");
}

}  // namespace
