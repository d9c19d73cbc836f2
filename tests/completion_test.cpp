// The bash completion as a person meets it: an interactive bash on a terminal, keys typed with
// TAB (or Esc * to insert every completion), and the command line that bash then runs.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "cli/switches.h"
#include "tests/icon_fixture.h"
#include "tests/pty_session.h"
#include "tests/test_support.h"

namespace {

constexpr const char *kBashCompletion = "/usr/share/bash-completion/bash_completion";

// The arguments bash ran the stub korvane with, as "[first][second]...".
std::string run_arguments_of(const std::string &screen) {
  size_t start = screen.find("ARGS:");
  if (start == std::string::npos) {
    return "(no command ran)";
  }
  start += 5;
  return screen.substr(start, screen.find_first_of("\r\n", start) - start);
}

class Completion : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    for (const char *name : {"a.ico", "B.ICO", "notes.txt", "with space.ico", "big.opt",
                             "tiles32.ico", "-x", "a=b.ico"}) {
      write_file(dir_.file(name), {});
    }
    ASSERT_EQ(mkdir(dir_.file("sub").c_str(), 0700), 0);
    write_file(dir_.file("sub/in.opt"), {});
    std::ofstream rc(dir_.file(".bashrc"));
    rc << "PS1='$ '\nHISTFILE=/dev/null\n";
    if (GetParam()) {
      rc << ". " << kBashCompletion << "\n";
    }
    rc << ". '" << KORVANE_COMPLETION << "'\n"
       << "korvane() { printf 'ARGS:'; printf '[%s]' \"$@\"; printf '\\n'; }\n";
  }

  // Types keys and Enter at bash's prompt and returns the arguments of the command it ran.
  std::string complete(const std::string &keys) {
    TerminalRun r = run_on_terminal(
        TerminalPlan{"HOME=\"$PWD\" INPUTRC=/dev/null LC_ALL=C exec bash --rcfile .bashrc -i",
                     dir_.path(), "", keys + "\nexit\n", nullptr});
    EXPECT_TRUE(r.waited);
    return run_arguments_of(r.screen);
  }

  TempDir dir_;
};

TEST_P(Completion, GivesTheCommandLineThatWasMeant) {
  if (GetParam()) {
    ASSERT_TRUE(file_exists(kBashCompletion)) << "./dev installs the bash-completion package";
  }
  struct Case {
    const char *name;
    std::string keys;
    std::string arguments;
  };
  const Case cases[] = {
      {"every icon and folder", "korvane \033*",
       "[B.ICO][a.ico][a=b.ico][sub][tiles32.ico][with space.ico]"},
      {"a name with a space", "korvane w\t", "[with space.ico]"},
      {"a space typed with a backslash", "korvane with\\ s\t", "[with space.ico]"},
      {"an open double quote", "korvane \"with s\t", "[with space.ico]"},
      {"capital .ICO", "korvane B\t", "[B.ICO]"},
      {"no other files", "korvane n\t", "[n]"},
      {"a folder gets a slash and no space", "korvane s\tx.ico", "[sub/x.ico]"},
      {"a name with a word break in it", "korvane a=\t", "[a=b.ico]"},
      {"a response file of any name", "korvane @b\t", "[@big.opt]"},
      {"a response file named like an icon", "korvane @t\t", "[@tiles32.ico]"},
      {"a response file in a folder", "korvane @su\ti\t", "[@sub/in.opt]"},
      {"a response file after other words", "korvane -m2 a.ico @n\t", "[-m2][a.ico][@notes.txt]"},
      {"a switch without a value gets a space", "korvane -d\tx", "[-d][x]"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(complete(c.keys), c.arguments);
  }
}

// The switches offered are those of the table, "-?" as it is, not a pattern that names "-x".
TEST_P(Completion, OffersTheSwitchesOfTheTable) {
  std::vector<std::string> offered;
  for (const Switch &entry : kSwitches) {
    offered.push_back(std::string("-") + entry.letter);
  }
  std::sort(offered.begin(), offered.end());
  std::string all;
  for (const std::string &word : offered) {
    all += "[" + word + "]";
  }
  EXPECT_EQ(complete("korvane -\033*"), all);
  // A value follows its letter directly: no space after a switch that takes one.
  for (const Switch &entry : kSwitches) {
    if (entry.kind == SwitchKind::kValue || entry.kind == SwitchKind::kFolder) {
      for (char letter : {entry.letter, upper_case(entry.letter)}) {
        std::string word = std::string("-") + letter;
        EXPECT_EQ(complete("korvane " + word + "\t7"), "[" + word + "7]");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bash, Completion, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return info.param ? "WithBashCompletion" : "OnItsOwn";
                         });

}  // namespace
