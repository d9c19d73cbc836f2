// Icons for the tests of programs and libraries:
//   korvane_icon_tool icons DIR     writes the icons that the test programs hold, each with a
//                                   true image-size field (a resource compiler embeds as many
//                                   bytes as it says)
//   korvane_icon_tool split FILE P  writes each image of the icon file FILE as an icon file of
//                                   one image: P-1.ico, P-2.ico, ...
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "icon/little_endian.h"
#include "tests/icon_fixture.h"

namespace {

// An image whose palette starts with a colour of its own, so that no two images are alike.
ImageFixture image(int width, int height, int tone, int bits = 4) {
  IconFixture icon = make_icon(width, height);
  icon.palette[0] = Rgb{static_cast<uint8_t>(tone), 7, static_cast<uint8_t>(255 - tone)};
  return ImageFixture{icon, bits};
}

void write_icons(const std::string &dir) {
  write_file(dir + "/two.ico", icon_file_bytes({image(32, 32, 1), image(16, 16, 2)}));
  write_file(dir + "/one48.ico", icon_file_bytes({image(48, 48, 3)}));
  write_file(dir + "/deep.ico", icon_file_bytes({image(32, 32, 4, 8)}));
  write_file(dir + "/oblong.ico", icon_file_bytes({image(9, 3, 5)}));
  write_file(dir + "/repeat.ico",
             icon_file_bytes({image(32, 32, 6), image(16, 16, 7), image(32, 32, 8)}));
  write_file(dir + "/mixed.ico", icon_file_bytes({image(32, 32, 9, 8), image(16, 16, 10)}));
}

int split(const std::string &file, const std::string &prefix) {
  const std::vector<uint8_t> bytes = read_file(file);
  if (bytes.size() < 6) {
    std::fprintf(stderr, "%s: no icon file\n", file.c_str());
    return 1;
  }
  const size_t count = u16_at(bytes.data() + 4);
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = 6 + 16 * i;
    if (entry + 16 > bytes.size()) {
      return 1;
    }
    const size_t size = u32_at(bytes.data() + entry + 8);
    const size_t position = u32_at(bytes.data() + entry + 12);
    if (position > bytes.size() || size > bytes.size() - position) {
      return 1;
    }
    std::vector<uint8_t> one(bytes.begin(), bytes.begin() + 6);
    put_u16(one, 4, 1);
    one.insert(one.end(), bytes.begin() + static_cast<long>(entry),
               bytes.begin() + static_cast<long>(entry + 16));
    put_u32(one, 18, 22);
    one.insert(one.end(), bytes.begin() + static_cast<long>(position),
               bytes.begin() + static_cast<long>(position + size));
    write_file(prefix + "-" + std::to_string(i + 1) + ".ico", one);
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "icons") == 0) {
    write_icons(argv[2]);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "split") == 0) {
    return split(argv[2], argv[3]);
  }
  std::fprintf(stderr, "usage: korvane_icon_tool icons DIR | split FILE PREFIX\n");
  return 2;
}
