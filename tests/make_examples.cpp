// Writes the sample icons of examples/ with the test suite's icon writer.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/icon_fixture.h"

namespace {

// The standard 16-colour palette of Windows icons.
const Rgb kWindowsColours[16] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

IconFixture blank(int side) {
  IconFixture icon = make_icon(side);
  icon.palette.assign(kWindowsColours, kWindowsColours + 16);
  icon.mask.assign(icon.pixels.size(), 0);
  return icon;
}

int distance_squared(int x, int y, int side) {
  int dx = 2 * x + 1 - side;
  int dy = 2 * y + 1 - side;
  return dx * dx + dy * dy;
}

// A yellow face; the corners outside it are transparent.
IconFixture smiley() {
  IconFixture icon = blank(16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      size_t at = static_cast<size_t>(y) * 16 + x;
      int d = distance_squared(x, y, 16);
      bool eye = (y == 5 || y == 6) && (x == 5 || x == 10);
      bool mouth = (y == 10 && x >= 5 && x <= 10) || (y == 9 && (x == 4 || x == 11));
      icon.pixels[at] = d > 225 ? 0 : d > 170 || eye || mouth ? 0 : 11;
      icon.mask[at] = d > 225;
    }
  }
  return icon;
}

// Sixteen tiles, one of each palette colour, with no transparency.
IconFixture tiles() {
  IconFixture icon = blank(32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      icon.pixels[static_cast<size_t>(y) * 32 + x] = static_cast<uint8_t>((y / 8) * 4 + x / 8);
    }
  }
  return icon;
}

// Rings of colour in a disc; outside the disc is transparent.
IconFixture rings() {
  IconFixture icon = blank(64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      size_t at = static_cast<size_t>(y) * 64 + x;
      int d = distance_squared(x, y, 64);
      icon.mask[at] = d > 64 * 64;
      icon.pixels[at] = icon.mask[at] ? 0 : static_cast<uint8_t>(9 + (d / 600) % 7);
    }
  }
  return icon;
}

// An arrow of 2 colours, as the cursors and icons of Windows 1.x to 3.x are: black and white,
// the background transparent.
IconFixture arrow() {
  IconFixture icon = make_palette_icon(32, 32, 1);
  icon.palette = {{0, 0, 0}, {255, 255, 255}};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const size_t at = static_cast<size_t>(y) * 32 + static_cast<size_t>(x);
      const bool inside = x <= y / 2 + 2 && y < 28 && x >= 2;
      const bool edge = inside && (x == 2 || x == y / 2 + 2 || y == 27);
      icon.pixels[at] = inside && !edge ? 1 : 0;
      icon.mask[at] = !inside;
    }
  }
  return icon;
}

// A sunset of 256 colours: a sky that fades from deep blue to orange over a dark sea.
IconFixture sunset() {
  IconFixture icon = make_palette_icon(32, 32, 8);
  for (int i = 0; i < 256; ++i) {
    icon.palette[static_cast<size_t>(i)] = Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i / 2),
                                               static_cast<uint8_t>(160 - i * 5 / 8)};
  }
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const size_t at = static_cast<size_t>(y) * 32 + static_cast<size_t>(x);
      const int d = distance_squared(x, y, 32);
      icon.pixels[at] = static_cast<uint8_t>(y < 22 ? std::min(255, y * 11 + x / 4) : 20 + x % 3);
      icon.mask[at] = d > 32 * 32;
    }
  }
  return icon;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::string(argv[1]) == "--palettes") {
    const std::string folder = argv[2];
    write_file(folder + "/arrow.ico", icon_file_bytes({{arrow(), 1}}));
    write_file(folder + "/sunset.ico", icon_file_bytes({{sunset(), 8}}));
    std::printf("wrote arrow.ico and sunset.ico to %s\n", folder.c_str());
    return 0;
  }
  std::string folder = argc > 1 ? argv[1] : "examples";
  write_file(folder + "/smiley16.ico", icon_bytes(smiley()));
  write_file(folder + "/tiles32.ico", icon_bytes(tiles()));
  write_file(folder + "/rings64.ico", icon_bytes(rings()));
  std::printf("wrote smiley16.ico, tiles32.ico and rings64.ico to %s\n", folder.c_str());
  return 0;
}
