/*
 * Checks that open_icon_file refuses the paths from not_regular_files and two missing ones, and
 * that both handles read -1 after each refusal.
 */
#include <gtest/gtest.h>

#include "convert/icon_file.h"
#include "tests/test_support.h"

namespace {

TEST(OpenIconFile, TakesOnlyRegularFilesAndLeavesNothingOpenElse) {
  TempDir dir;
  std::vector<std::string> names = not_regular_files(dir);
  names.push_back(dir.file("missing"));
  names.push_back(dir.file("missing/x.ico"));
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    IconFile icon;
    EXPECT_FALSE(open_icon_file(name.c_str(), &icon));
    EXPECT_EQ(icon.file.handle, -1);
    EXPECT_EQ(icon.folder.handle, -1);
  }
}

}  // namespace
