#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/utf8.h"

namespace {

TEST(Utf8, TellsWellFormedNamesFromCodePageOnes) {
  struct Case {
    std::string text;
    bool utf8;
  };
  const Case cases[] = {
      {"plain.ico", true},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", true},
      {"m\x81llerdatei", false},    // code page 437
      {"\xe4rgerlich", false},      // Latin-1
      {"\xc0\x80", false},          // written in more bytes than it needs
      {"\xed\xa0\x80", false},      // a surrogate
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xe2\x82", false},          // cut short
      {"\x80", false},              // a lone continuation byte: no ASCII
      {"\x7f", true},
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

// Each boundary of the encodings, both ways, and what the strict decoder makes of the UTF-8.
TEST(Utf8, ConvertsAtEveryBoundaryOfTheEncodings) {
  struct Case {
    std::u16string wide;
    std::string narrow;
    char32_t decoded;  // the strict decoder's code point; 0: none (a lone surrogate)
  };
  const auto units = [](std::initializer_list<char16_t> list) { return std::u16string(list); };
  const Case cases[] = {
      {units({0x7F}), "\x7f", 0x7F},
      {units({0x80}), "\xc2\x80", 0x80},
      {units({0x7FF}), "\xdf\xbf", 0x7FF},
      {units({0x800}), "\xe0\xa0\x80", 0x800},
      {units({0xD7FF}), "\xed\x9f\xbf", 0xD7FF},
      {units({0xE000}), "\xee\x80\x80", 0xE000},
      {units({0xFFFF}), "\xef\xbf\xbf", 0xFFFF},
      {units({0xD800, 0xDC00}), "\xf0\x90\x80\x80", 0x10000},
      {units({0xDBFF, 0xDFFF}), "\xf4\x8f\xbf\xbf", 0x10FFFF},
      {units({0xD800}), "\xed\xa0\x80", 0},
      {units({0xDBFF}), "\xed\xaf\xbf", 0},
      {units({0xDC00}), "\xed\xb0\x80", 0},
      {units({0xDFFF}), "\xed\xbf\xbf", 0},
      {units({0xDC00, 0xD800}), "\xed\xb0\x80\xed\xa0\x80", 0},  // the wrong way round
      {units({0xDBFF, u'x'}), "\xed\xaf\xbfx", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.narrow);
    EXPECT_EQ(utf8_of(c.wide), c.narrow);
    EXPECT_EQ(utf16_of(c.narrow), c.wide);
    char32_t code_point = 0;
    const size_t length = utf8_character(c.narrow, &code_point);
    if (c.decoded >= 0x80) {
      EXPECT_EQ(length, c.narrow.size());
      EXPECT_EQ(code_point, c.decoded);
    } else {
      EXPECT_EQ(length, 0u);  // ASCII is no sequence, and a lone surrogate no character
    }
  }
}

TEST(Utf8, TheDecoderTakesWellFormedCharactersOnly) {
  struct Case {
    std::string text;
    size_t length;  // 0: no character starts there
    char32_t code_point;
  };
  const Case cases[] = {
      {"\xc2\x80", 2, 0x80},
      {"\xdf\xbf", 2, 0x7FF},
      {"\xe0\xa0\x80", 3, 0x800},
      {"\xed\x9f\xbf", 3, 0xD7FF},
      {"\xee\x80\x80", 3, 0xE000},
      {"\xef\xbf\xbf", 3, 0xFFFF},
      {"\xf0\x90\x80\x80", 4, 0x10000},
      {"\xf4\x8f\xbf\xbf", 4, 0x10FFFF},
      {"\xc1\xbf", 0, 0},
      {"\xe0\x9f\xbf", 0, 0},  // more bytes than needed
      {"\xf0\x8f\xbf\xbf", 0, 0},
      {"\xe0\x9b\x9b", 0, 0},
      {"\xed\xa0\x80", 0, 0},
      {"\xed\xbf\xbf", 0, 0},  // surrogates
      {"\xf4\x90\x80\x80", 0, 0},
      {"\xf5\x80\x80\x80", 0, 0},  // above U+10FFFF
      {"\x9b", 0, 0},
      {"\xe2\x82", 0, 0},  // no lead byte; cut short
      {"\x84\x80\x80\x80", 0, 0},
      {"\xc1\xbf\xbf\xbf", 0, 0},  // a continuation byte or a 2-byte lead before three more
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    char32_t code_point = 0;
    EXPECT_EQ(utf8_character(c.text, &code_point), c.length);
    if (c.length > 0) {
      EXPECT_EQ(code_point, c.code_point);
    }
  }
  EXPECT_EQ(utf16_shown("\xed\xa0\x80x\xc3\xa9"), u"?x\u00e9") << "a lone surrogate on a console";
  EXPECT_EQ(utf16_of("a\x80z"), u"a\uFFFDz") << "a lone continuation byte is no character";
}

}  // namespace
