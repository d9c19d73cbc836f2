#include <gtest/gtest.h>

#include "platform/utf8.h"

namespace {

TEST(Utf8, TellsWellFormedNamesFromCodePageOnes) {
  struct Case {
    std::string text;
    bool utf8;
  };
  const Case cases[] = {
      {"plain.ico", true},         {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", true},
      {"m\x81llerdatei", false},    // code page 437
      {"\xe4rgerlich", false},      // Latin-1
      {"\xc0\x80", false},          // written in more bytes than it needs
      {"\xed\xa0\x80", false},      // a surrogate
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xe2\x82", false},          // cut short
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_utf8(c.text), c.utf8);
  }
}

TEST(Utf8, ConvertsNamesToUtf16AndBackUnchanged) {
  struct Case {
    std::u16string wide;
    std::string narrow;
  };
  const Case cases[] = {
      {u"app.ico", "app.ico"},
      {u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},
      // A lone surrogate is kept in WTF-8, so the name still names its file.
      {std::u16string(1, char16_t{0xD800}) + u"x", "\xed\xa0\x80x"},
      {u"x" + std::u16string(1, char16_t{0xDFFF}), "x\xed\xbf\xbf"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.narrow);
    EXPECT_EQ(utf8_of(c.wide), c.narrow);
    EXPECT_EQ(utf16_of(c.narrow), c.wide);
  }
  EXPECT_EQ(utf16_of("a\x81z"), u"a\uFFFDz") << "a byte of no character";
}

}  // namespace
