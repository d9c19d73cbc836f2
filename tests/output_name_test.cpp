#include <gtest/gtest.h>

#include "convert/output_name.h"

namespace {

struct NameCase {
  const char *input;
  const char *output;
};

TEST(OutputName, ReplacesTheExtensionAndKeepsTheDirectory) {
  const NameCase cases[] = {
      {"app.ico", "app.GIF"},
      {"APP.ICO", "APP.GIF"},
      {"noext", "noext.GIF"},
      {"longfilename.ico", "longfile.GIF"},
      {"longfilename", "longfile.GIF"},
      {"a.b.c", "a.b.GIF"},
      {"x.GIF", "x.GIF"},
      {".ico", ".GIF"},
      {"dir.x\\icon", "dir.x\\icon.GIF"},
      {"dir.x/icon", "dir.x/icon.GIF"},
      {"d:icon.ico", "d:icon.GIF"},
      {"d:longfilename.ico", "d:longfile.GIF"},
      {"d:\\longfilename.ico", "d:\\longfile.GIF"},  // the separator right after the drive
      {"a/b/icon.ico", "a/b/icon.GIF"},
      {"a\\b/c\\icon.ico", "a\\b/c\\icon.GIF"},
      {"/abs/path/x.ico", "/abs/path/x.GIF"},
      {"  app.ico", "app.GIF"},
      {" dir/app.ico", " dir/app.GIF"},  // the spaces belong to the directory's name
      {" dir\\app.ico", " dir\\app.GIF"},
      {"  d:app.ico", "d:app.GIF"},
      {"a:b:c.ico", "a:b:c.GIF"},
      // UTF-8: eight characters, never half of one.
      {"\xc3\x84rgerlich.ico", "\xc3\x84rgerlic.GIF"},
      {"\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"
       "\xe2\x82\xac\xe2\x82\xac.ico",
       "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"
       "\xe2\x82\xac.GIF"},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9.ico",
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9.GIF"},
      // Not UTF-8: a DOS code page or Latin-1, one byte a character.
      {"m\x81llerdatei.ico", "m\x81llerda.GIF"},  // "müllerdatei" in code page 437
      {"\x9a"
       "bersichten.ico",
       "\x9a"
       "bersich.GIF"},
      {"\xb0\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xbb.ico",
       "\xb0\xb1\xb2\xb3\xb4\xb5\xb6\xb7.GIF"},
      {"\xc0\x80"
       "abcdefghij.ico",
       "\xc0\x80"
       "abcdef.GIF"},  // an overlong form is not UTF-8
      // Well-formed characters in a name that is not UTF-8 throughout count a byte each.
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xff.ico", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9.GIF"},
  };
  for (const NameCase &c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(output_name(c.input, kShortBaseName), c.output);
  }
}

TEST(OutputName, CanKeepTheWholeBaseName) {
  const NameCase cases[] = {
      {"gcdef_10002.ico", "gcdef_10002.GIF"},
      {"icons/longfilename", "icons/longfilename.GIF"},
      {"dir.x/a.b.ico", "dir.x/a.b.GIF"},
      {"x.ic", "x.GIF"},
  };
  for (const NameCase &c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(output_name(c.input, kWholeBaseName), c.output);
  }
}

TEST(OutputName, KeepsADirectoryPartOfAnyLength) {
  std::string directory(300, 'd');
  directory += "/";
  std::string name = directory + std::string(90, 'n') + ".ico";
  EXPECT_EQ(output_name(name.c_str(), kShortBaseName), directory + "nnnnnnnn.GIF");
}

}  // namespace
