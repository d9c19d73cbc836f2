/*
 * Drives a GifSink through put_gif_bytes and flush_sink, with a zeroed GifFileType whose UserData
 * leads back to the sink. One test hands the bytes to a writer that fails once, the other to a
 * memory vector compared with what went in.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "convert/gif_sink.h"

namespace {

// A write that fails the first time it is called and takes everything after.
struct FlakyFile {
  int calls = 0;
  std::vector<uint8_t> written;
};

bool flaky_write(void *holder, const uint8_t *bytes, size_t size) {
  auto *file = static_cast<FlakyFile *>(holder);
  // The count rises on a failed call too, so a second call would succeed and show up in written.
  if (file->calls++ == 0) {
    return false;
  }
  file->written.insert(file->written.end(), bytes, bytes + size);
  return true;
}

// Once a write has failed, nothing more is written: no byte may land after a gap.
TEST(GifSink, AFailedWriteFailsEveryLaterOne) {
  FlakyFile file;
  GifSink sink;
  sink_to(flaky_write, &file, &sink);
  GifFileType gif;
  std::memset(&gif, 0, sizeof gif);
  gif.UserData = &sink;
  // Three buffers' worth cannot be held back, so the writer is called before any flush.
  std::vector<GifByteType> bytes(3 * kGifSinkBuffer, 0x55);
  const int taken = put_gif_bytes(&gif, bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_LT(taken, static_cast<int>(bytes.size()));
  EXPECT_EQ(put_gif_bytes(&gif, bytes.data(), 10), 0);
  EXPECT_FALSE(flush_sink(&sink));
  EXPECT_EQ(file.calls, 1);
  EXPECT_TRUE(file.written.empty());
}

TEST(GifSink, HandsOnEveryByteInOrder) {
  std::vector<uint8_t> memory;
  GifSink sink;
  sink_to_memory(&memory, &sink);
  GifFileType gif;
  std::memset(&gif, 0, sizeof gif);
  gif.UserData = &sink;
  std::vector<GifByteType> bytes(2 * kGifSinkBuffer + 7);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The step of 7 runs through all 256 byte values before repeating, so bytes lost or moved
    // inside a run show.
    bytes[i] = static_cast<GifByteType>(i * 7);
  }
  EXPECT_EQ(put_gif_bytes(&gif, bytes.data(), 5), 5);
  EXPECT_EQ(put_gif_bytes(&gif, bytes.data() + 5, static_cast<int>(bytes.size() - 5)),
            static_cast<int>(bytes.size() - 5));
  EXPECT_EQ(put_gif_bytes(&gif, bytes.data(), 0), 0);
  EXPECT_TRUE(flush_sink(&sink));
  EXPECT_EQ(memory, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace
