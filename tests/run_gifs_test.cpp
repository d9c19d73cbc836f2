#include <gtest/gtest.h>

#include "convert/run_gifs.h"

namespace {

// Inodes close together and far apart, on several devices, through many growths of the table;
// identities whose fields do not fit 32 bits.
TEST(RunGifs, FindsEveryGifRecordedAndNoOther) {
  forget_run_gifs();
  auto gif = [](int i) {
    return FileId{i % 3 == 0 ? 2049u : 64768u + static_cast<uint64_t>(i % 2),
                  i % 5 == 0 ? (uint64_t{1} << 40) + static_cast<uint64_t>(i)
                             : 1000 + static_cast<uint64_t>(i)};
  };
  auto icon = [](int i) {
    return FileId{7 + static_cast<uint64_t>(i % 4), static_cast<uint64_t>(i)};
  };
  constexpr int kCount = 100000;
  for (int i = 0; i < kCount; ++i) {
    record_run_gif(gif(i), icon(i));
  }
  record_run_gif(gif(5), icon(6));  // a GIF already recorded keeps its icon
  EXPECT_EQ(run_gif_count(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    FileId maker;
    bool now = false;
    ASSERT_TRUE(find_run_gif(gif(i), &maker, &now)) << i;
    ASSERT_TRUE(same_file(maker, icon(i))) << i;
  }
  FileId maker;
  bool now = false;
  EXPECT_FALSE(find_run_gif(FileId{2049, 999}, &maker, &now));
  EXPECT_FALSE(find_run_gif(FileId{12345, 1000}, &maker, &now)) << "a device with no GIF";
  EXPECT_FALSE(find_run_gif(FileId{2049 + (uint64_t{1} << 32), 1003}, &maker, &now));
  EXPECT_FALSE(find_run_gif(FileId{2049, 1003 + (uint64_t{1} << 40)}, &maker, &now));
  forget_run_gifs();
  EXPECT_FALSE(find_run_gif(gif(1), &maker, &now));
  EXPECT_EQ(run_gif_count(), 0u);
}

// A GIF is this conversion's until the next file's conversion starts; made again by the same
// icon later, it is that conversion's.
TEST(RunGifs, SaysWhetherTheConversionUnderWayMadeAGif) {
  forget_run_gifs();
  const FileId gif{1, 10};
  const FileId icon{1, 20};
  start_run_conversion();
  record_run_gif(gif, icon);
  FileId maker;
  bool now = false;
  ASSERT_TRUE(find_run_gif(gif, &maker, &now));
  EXPECT_TRUE(now);
  start_run_conversion();
  ASSERT_TRUE(find_run_gif(gif, &maker, &now));
  EXPECT_FALSE(now);
  record_run_gif(gif, icon);
  ASSERT_TRUE(find_run_gif(gif, &maker, &now));
  EXPECT_TRUE(now);
  forget_run_gifs();
}

}  // namespace
