#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/process.h"
#include "tests/test_support.h"

namespace {

// In a child, so that the test's own streams stay as they are: bit n of the exit code is set
// when descriptor n, closed before, is the null device afterwards, bit 3 when a write past the
// file-size limit failed instead of ending the process.
int prepared_child(const std::vector<int> &closed, const std::string &probe) {
  pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_DFL);
    for (int fd : closed) {
      close(fd);
    }
    prepare_process();
    struct stat null_device;
    int code = 0;
    stat("/dev/null", &null_device);
    for (int fd : closed) {
      struct stat status;
      if (fstat(fd, &status) == 0 && status.st_rdev == null_device.st_rdev &&
          S_ISCHR(status.st_mode)) {
        code |= 1 << fd;
      }
    }
    rlimit limit = {1, 1};
    setrlimit(RLIMIT_FSIZE, &limit);
    int file = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (write(file, "xy", 2) <= 1 && write(file, "z", 1) < 0) {
      code |= 1 << 3;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return exit_code(status);
}

TEST(Process, ClosedStandardStreamsAreTheNullDeviceAndAFileSizeLimitIsAWriteFailure) {
  TempDir dir;
  struct Case {
    std::vector<int> closed;
    int code;
  };
  const Case cases[] = {
      {{0}, 1 | 8}, {{1}, 2 | 8}, {{0, 1}, 3 | 8}, {{2}, 4 | 8}, {{0, 1, 2}, 7 | 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(prepared_child(c.closed, dir.file("probe")), c.code);
  }
}

// Writes of one byte each are whole writes, the last of a GIF among them.
TEST(Files, WriteEveryByteOfAWriteOfOne) {
  TempDir dir;
  const std::string name = dir.file("one.GIF");
  OpenedFolder folder;
  ASSERT_TRUE(open_folder(name.c_str(), &folder));
  OpenedFile file;
  ASSERT_TRUE(open_output_in(folder, name.c_str(), &file));
  const uint8_t bytes[] = {'G', ';'};
  EXPECT_TRUE(write_at(file, 0, bytes, 1));
  EXPECT_TRUE(write_at(file, 1, bytes + 1, 1));
  EXPECT_TRUE(close_output(&file));
  close_folder(&folder);
  EXPECT_EQ(read_file(name), std::vector<uint8_t>({'G', ';'}));
}

}  // namespace
