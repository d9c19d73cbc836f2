// Writes the seed corpora of fuzz/corpus with the test suite's icon writer.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/icon_fixture.h"
#include "tests/program_fixture.h"

namespace {

void write_text(const std::string &path, const std::string &text) {
  write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A command line as Windows gives it: UTF-16, little-endian.
void write_utf16(const std::string &path, const std::u16string &text) {
  std::vector<uint8_t> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  write_file(path, bytes);
}

// The fuzz target reads two settings bytes ahead of the icon.
void write_icon_seed(const std::string &path, uint8_t flags, uint8_t colours, IconFixture icon) {
  for (size_t i = 0; i < icon.pixels.size(); ++i) {
    icon.mask.push_back(static_cast<uint8_t>(i % 3 == 0));
  }
  std::vector<uint8_t> bytes = {flags, colours};
  std::vector<uint8_t> file = icon_bytes(icon);
  bytes.insert(bytes.end(), file.begin(), file.end());
  write_file(path, bytes);
}

IconFixture lowered(int width, int height) {
  IconFixture icon = make_icon(width, height);
  icon.width = 32;
  icon.height = 32;
  icon.bitmap_height = height;
  return icon;
}

// Several images of one file for -a (the seventh flag): sizes of every kind, one of them twice,
// and one of 256 colours left out.
void write_several_seed(const std::string &path, uint8_t flags) {
  std::vector<ImageFixture> images = {{make_icon(32), 4}, {make_icon(16), 4}, {make_icon(9, 3), 4},
                                      {make_icon(32), 8}, {make_icon(48), 4}, {make_icon(16), 4}};
  std::vector<uint8_t> bytes = {flags, 0x21};
  std::vector<uint8_t> file = icon_file_bytes(images);
  bytes.insert(bytes.end(), file.begin(), file.end());
  write_file(path, bytes);
}

// Images of 2 and 256 colours for -p (the eighth flag): alone, beside 16-colour ones, and a
// cursor of one image whose hot spot is (5, 10).
void write_palette_seed(const std::string &path, uint8_t flags,
                        const std::vector<ImageFixture> &images, bool cursor = false) {
  std::vector<uint8_t> bytes = {flags, 0x33};
  std::vector<uint8_t> file = icon_file_bytes(images);
  if (cursor) {
    put_u16(file, 2, 2);
    put_u16(file, 6 + 4, 5);
    put_u16(file, 6 + 6, 10);
  }
  bytes.insert(bytes.end(), file.begin(), file.end());
  write_file(path, bytes);
}

void write_palette_seeds(const std::string &corpus) {
  const ImageFixture mono{make_palette_icon(32, 32, 1), 1};
  const ImageFixture deep{make_palette_icon(32, 32, 8), 8};
  const ImageFixture small{make_palette_icon(16, 16, 1), 1};
  write_palette_seed(corpus + "/icon/mono32", 0x80, {mono});
  write_palette_seed(corpus + "/icon/deep32", 0xA0, {deep});
  write_palette_seed(corpus + "/icon/cursor", 0x84, {mono}, true);
  write_palette_seed(corpus + "/icon/palettes", 0xC0,
                     {{make_icon(32), 4}, deep, small, {make_icon(16), 4}, deep});
}

// A program of each kind with two groups: one of two 16-colour images, one named; and 20
// groups that share one group's data, which lists one icon 20 times; and a PE of 40 groups
// sharing one language directory, the 20 named ones one name.
void write_program_seeds(const std::string &corpus) {
  const ImageFixture i32{make_icon(32), 4};
  const ImageFixture i9{make_icon(9, 3), 4};
  ProgramFixture program;
  program.icons = {{1, "", image_resource(i32)}, {2, "", image_resource(i9)}};
  program.groups = {{1, "", group_resource({{i32, 1}, {i9, 2}})},
                    {0, "TOOLS", group_resource({{i9, 2}})}};
  write_file(corpus + "/program/ne", ne_bytes(program));
  write_file(corpus + "/program/pe", pe_bytes(program));
  write_file(corpus + "/program/shared", ne_shared_groups_bytes(i32, 20, 20));
  write_file(corpus + "/program/names",
             pe_shared_names_bytes(i32, 20, 20, "A_NAME_THAT_EVERY_NAMED_GROUP_SHARES"));
}

}  // namespace

int main(int argc, char **argv) {
  std::string corpus = argc > 1 ? argv[1] : "fuzz/corpus";
  write_icon_seed(corpus + "/icon/plain16", 0x00, 0x00, make_icon(16));
  write_icon_seed(corpus + "/icon/transparent32", 0x01, 0x50, make_icon(32));
  write_icon_seed(corpus + "/icon/all64", 0x0F, 0x93, make_icon(64));
  write_icon_seed(corpus + "/icon/big64", 0x18, 0x00, make_icon(64));
  write_icon_seed(corpus + "/icon/tall16x32", 0x03, 0x21, make_icon(16, 32));
  write_icon_seed(corpus + "/icon/lowered24x20", 0x09, 0x44, lowered(24, 20));
  write_several_seed(corpus + "/icon/several", 0x40);
  write_several_seed(corpus + "/icon/several_dumped", 0x67);
  write_palette_seeds(corpus);
  write_program_seeds(corpus);
  write_text(corpus + "/response/switches", "-m4 -b2\n/t0\n");
  write_text(corpus + "/response/crlf", "-m4\r\n\r\n-b2\r\n-d\r\n-c1\x1a-t3");
  write_text(corpus + "/response/value", "-m" + std::string(130, '9') + " -");
  write_text(corpus + "/response/stray", "-m 3 a.ico @x");
  write_utf16(corpus + "/response/notepad", u"\uFEFF-m4 -b2\r\n/t0\x1A");
  write_text(corpus + "/output_name/plain", "app.ico");
  write_text(corpus + "/output_name/path", " d:dir.x/sub\\longfilename.ico");
  write_text(corpus + "/output_name/utf8", "dir/\xc3\x84rgerliche-ikone.ico");
  write_utf16(corpus + "/command_line/quotes", u"k \"a b\"\" c.ico\" \\\\\"x\" *.ico");
  write_utf16(corpus + "/command_line/pattern", u"*.???\nnoext");
  write_utf16(corpus + "/command_line/dots", u"a?.i*o.\nab.ico.ico");
  write_text(corpus + "/value/number", " -65538x");
  write_text(corpus + "/value/big", "+99999999999999999999");
  std::printf("wrote the seeds to %s\n", corpus.c_str());
  return 0;
}
