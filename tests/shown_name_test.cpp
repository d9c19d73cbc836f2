#include <gtest/gtest.h>

#include "convert/shown_name.h"

namespace {

TEST(TerminalSafe, ShowsEachControlCharacterAsAQuestionMark) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"app.ico", "app.ico"},
      {"dir/sub dir/a b.ico", "dir/sub dir/a b.ico"},
      {"\033[2J\033]0;title\007.ico", "?[2J?]0;title?.ico"},
      {"tab\there\nnew\rline\x7f.ico", "tab?here?new?line?.ico"},
      {std::string("nul\0x", 5), "nul?x"},
      {"\x01\x1f", "??"},
      // C1 controls written in UTF-8, and as single bytes of no UTF-8 character.
      {"\xc2\x80\xc2\x9b\xc2\x9f", "???"},
      {"\x80\x9b\x9f", "???"},
      // Characters from U+00A0 up are kept, as are bytes of no character outside 0x80-0x9F.
      {"\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
       "\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
      {"\xa0\xff\xc3", "\xa0\xff\xc3"},
      {"\xf4\x8f\xbf\xbf\xf3\xa0\x80\x81",
       "\xf4\x8f\xbf\xbf\xf3\xa0\x80\x81"},  // U+10FFFF, U+E0001
      {"\xc2", "\xc2"},
      {"\xe2\x82", "\xe2?"},  // 0x82 belongs to no character here
      {"\xc2\x1b", "\xc2?"},
      // What is no character (written in more bytes than it needs, an encoded surrogate, a
      // value above U+10FFFF) is taken byte by byte: no 0x9B, the 8-bit CSI, gets through.
      {"\xe0\x82\x9b", "\xe0??"},
      {"\xe0\x9b\x9b"
       "2J.ico",
       "\xe0??2J.ico"},
      {"\xed\xa0\x9b"
       "1m.ico",
       "\xed\xa0?1m.ico"},
      {"\xf4\x90\x9b\x9b.ico", "\xf4???.ico"},
      {"\xc0\x9b\xc1\x9b", "\xc0?\xc1?"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(terminal_safe(c.name), c.shown);
  }
}

}  // namespace
