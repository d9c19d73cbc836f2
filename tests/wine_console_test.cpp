// The Windows build at its prompt on Wine's console, which Wine keeps on a pseudo-terminal. Runs
// only when KORVANE_EXE names korvane.exe (program_tests_under_wine.sh sets it).
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/icon_fixture.h"
#include "tests/pty_session.h"
#include "tests/test_support.h"

namespace {

// Bytes written to the master side never reach Wine's console; typed on the terminal itself
// they do.
void type_on_terminal(int master, const std::string &keys) {
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  for (char key : keys) {
    ioctl(terminal, TIOCSTI, &key);
  }
  close(terminal);
}

TEST(WineConsole, AKeyGoesOnAndEscEndsTheRun) {
  if (std::getenv("KORVANE_EXE") == nullptr) {
    GTEST_SKIP() << "for korvane.exe under Wine only";
  }
  struct Case {
    const char *name;
    std::string keys;
    bool converts;
  };
  const Case cases[] = {
      {"x goes on", "x", true},
      {"Esc ends the run", "\033", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("a.ico"), icon_bytes(make_icon(16)));
    TerminalRun r =
        run_on_terminal(TerminalPlan{"exec \"$KORVANE\" a.ico", dir.path(), "", "",
                                     [&](pid_t, int master) { type_on_terminal(master, c.keys); }});
    ASSERT_TRUE(r.waited);
    EXPECT_EQ(exit_code(r.status), 0);
    EXPECT_EQ(file_exists(dir.file("a.GIF")), c.converts);
    EXPECT_NE(r.screen.find("Press ESC to quit"), std::string::npos);
    EXPECT_NE(r.after.c_lflag & ICANON, 0u) << "the terminal is given back in line mode";
  }
}

}  // namespace
