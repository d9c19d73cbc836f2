// Icons that say whose they are, and the check that a GIF holds one exactly, for the tests of
// whole collections.
#ifndef KORVANE_TESTS_NUMBERED_ICONS_H
#define KORVANE_TESTS_NUMBERED_ICONS_H

#include <string>

#include <gtest/gtest.h>

#include "tests/icon_fixture.h"
#include "tests/test_support.h"

// An icon of its own: its number is in the first palette entry, so its GIF tells whose it is.
inline IconFixture numbered_icon(int number) {
  IconFixture icon = make_icon(16);
  for (uint8_t &pixel : icon.pixels) {
    pixel = static_cast<uint8_t>((pixel + number) % 16);
  }
  icon.palette[0] = Rgb{static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8), 0x5A};
  return icon;
}

// Checks that the GIF holds exactly the icon's palette and pixels.
inline void expect_gif_of(const std::string &gif_path, const IconFixture &icon) {
  SCOPED_TRACE(gif_path);
  DecodedGif gif = decode_gif(gif_path);
  ASSERT_TRUE(gif.ok);
  ASSERT_EQ(gif.palette.size(), icon.palette.size());
  for (size_t i = 0; i < icon.palette.size(); ++i) {
    EXPECT_EQ(gif.palette[i].red, icon.palette[i].red);
    EXPECT_EQ(gif.palette[i].green, icon.palette[i].green);
    EXPECT_EQ(gif.palette[i].blue, icon.palette[i].blue);
  }
  EXPECT_EQ(gif.pixels, expected_pixels(icon, Settings{}));
}

#endif
