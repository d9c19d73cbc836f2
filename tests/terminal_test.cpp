/*
 * Runs the program through a shell command, on a pseudo-terminal or without a terminal, and checks
 * its output, exit status, GIF files and terminal modes. Each test has a fresh folder that holds
 * a.ico. A terminal run records the modes before the program, while it waits at the prompt and
 * after it; keys or a callback answer the prompt. The output is checked in layers: the clear
 * sequence, the usage screen through after_usage, then kPrompt and the report lines.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "tests/icon_fixture.h"
#include "tests/pty_session.h"
#include "tests/test_support.h"

namespace {

// Moves the cursor to the top left and erases the display. The array counts its closing null,
// hence the sizeof kClear - 1 where it is skipped.
const char kClear[] = "\033[H\033[2J";
// The parentheses matter: with braces this would be a string of two characters, the one with code
// 79 and a hyphen.
const std::string kRule(79, '-');

// The fixed part of the usage screen. The version and time in front of it differ between builds,
// so after_usage matches those with a pattern.
std::string usage_after_stamp() {
  return "      .ICO to .GIF image file converter\n"
         "Written by the Korvane developers - every palette entry and pixel kept exactly.\n" +
         kRule +
         "\n"
         "USAGE: korvane [SWITCHES] filename1 filename2 ...           (wildcards allowed)\n"
         "SWITCHES:                                       (switches are case-insensitive)\n"
         " -?   This screen\n"
         " -d   Dump ICO map to screen\n"
         " -mN  Magnify the image by N (N=1..16); default=1\n"
         " -bN  Set GIF background color to N (N=0..15); default=0\n"
         " -cN  Convert color N (N=0..15) in ICO to GIF background color; default=OFF\n"
         " -tN  Use AND mask to set transparent areas to N (N=0..15); default=OFF\n" +
         kRule + "\n\n";
}

// A terminal's output processing writes "\n" as "\r\n"; this undoes it, so that expected texts can
// use plain newlines. A "\r" elsewhere in a line stays and shows up as a difference.
std::string unix_lines(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) {
    text.erase(at, 1);
  }
  return text;
}

// Checks that text starts with the usage screen, and returns what follows it.
std::string after_usage(const std::string &text) {
  std::smatch match;
  // The dots of the version are escaped, or each would match any character. The day may begin with
  // a blank, as days below 10 are padded.
  std::regex stamp(kRule + "\nKORVANE Version " +
                   std::regex_replace(KORVANE_VERSION, std::regex("\\."), "\\.") +
                   " [A-Z][a-z]{2} [ 123][0-9] [0-9]{4} "
                   "[0-2][0-9]:[0-5][0-9]:[0-6][0-9]");
  // match_continuous ties the match to the start of text, so output printed before the rule fails
  // the check.
  EXPECT_TRUE(std::regex_search(text, match, stamp, std::regex_constants::match_continuous))
      << text;
  // Without a match the length is 0, and the whole text goes on to the next comparison, which then
  // fails too.
  std::string rest = text.substr(static_cast<size_t>(match.length()));
  std::string usage = usage_after_stamp();
  EXPECT_EQ(rest.substr(0, usage.size()), usage);
  // A rest shorter than the usage screen has already failed above; substr from beyond its end
  // would throw, so an empty string is returned.
  return rest.size() >= usage.size() ? rest.substr(usage.size()) : std::string();
}

// Compares the input, output and local flags and the two limits of a raw read. Control flags,
// speeds and the other control characters are left out.
bool same_modes(const termios &a, const termios &b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override { write_file(dir_.file("a.ico"), icon_bytes(make_icon(16))); }
  TerminalRun run(const std::string &args, const std::string &keys,
                  const std::string &keys_ahead = "") {
    // exec replaces the shell with the program, so the process id and the status that the tests
    // see are the program's own.
    return run_on_terminal(
        TerminalPlan{"exec \"$KORVANE\" " + args, dir_.path(), keys_ahead, keys, nullptr});
  }
  TempDir dir_;
};

TEST_F(TerminalTest, ClearsShowsTheUsageAndConvertsAfterAKey) {
  TerminalRun r = run("a.ico", "x");
  ASSERT_TRUE(r.waited);
  EXPECT_EQ(exit_code(r.status), 0);
  // rfind with position 0 looks at the start only, which makes this a test for a prefix.
  ASSERT_EQ(r.screen.rfind(kClear, 0), 0u) << "the screen is cleared first";
  std::string rest = after_usage(unix_lines(r.screen.substr(sizeof kClear - 1)));
  EXPECT_EQ(rest, kPrompt + "a.ico => a.GIF\n");
  EXPECT_TRUE(decode_gif(dir_.file("a.GIF")).ok);
  // ICANON has to be off as well as ECHO: in line mode a key would not be delivered before Enter.
  EXPECT_EQ(r.waiting.c_lflag & (ICANON | ECHO), 0u) << "no echo while waiting";
  EXPECT_NE(r.waiting.c_lflag & ISIG, 0u) << "Ctrl-C still interrupts";
  EXPECT_TRUE(same_modes(r.before, r.after));
}

// One key can arrive as several bytes. The program has to take exactly the bytes of that key and
// leave the rest in the terminal's input: of "\033[15~zz" the ~ ends the sequence and "zz" stays.
TEST_F(TerminalTest, KeysDecideWhetherTheRunGoesOn) {
  struct Case {
    const char *name;
    std::string keys;
    bool converts;
    std::string left = "";  // what is left of the keys for the shell
  };
  // What follows a key in the same burst of input is typing ahead for the shell, and stays.
  const Case cases[] = {
      {"Esc ends", "\033", false},
      {"Enter converts", "\r", true},
      {"arrow key is one other key", "\033[A", true},
      {"function key F5", "\033[15~", true},
      {"F1 as SS3", "\033OP", true},
      {"Alt+x", "\033x", true},
      {"a UTF-8 character", "\xc3\xa9", true},
      {"Ctrl-S, not a stop of the output", "\023", true},
      {"Ctrl-Q", "\021", true},
      {"a sequence ends at ~, F5", "\033[15~zz", true, "zz"},
      {"a sequence ends at @", "\033[2@zz", true, "zz"},
      {"a sequence ends at A, the arrow", "\033[Azz", true, "zz"},
      {"a sequence with an intermediate byte", "\033[1 qzz", true, "zz"},
      {"the Linux console's F1, [ after [", "\033[[Azz", true, "zz"},
      {"SS3 takes one byte", "\033OPzz", true, "zz"},
      {"Alt+x takes none", "\033xzz", true, "zz"},
      {"a UTF-8 character takes its own bytes", "\xc3\xa9zz", true, "zz"},
      {"a 3-byte UTF-8 character takes its own bytes", "\xe2\x82\xaczz", true, "zz"},
      {"a 3-byte character of the lead E0 takes its own bytes", "\xe0\xa4\x85zz", true, "zz"},
      {"a 4-byte UTF-8 character takes its own bytes", "\xf0\x9f\x98\x80zz", true, "zz"},
      {"a sequence is cut at 32 bytes", "\033[" + std::string(40, '1'), true, std::string(8, '1')},
  };
  // In the last case Esc, [ and 40 digits are sent. The limit of 32 counts what follows the [, so
  // 40 - 32 = 8 digits are left.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder, so a GIF from the case before would pass for the result of this
    // one.
    unlink(dir_.file("a.GIF").c_str());
    TerminalRun r = run("a.ico", c.keys);
    ASSERT_TRUE(r.waited);
    EXPECT_EQ(exit_code(r.status), 0);
    EXPECT_EQ(file_exists(dir_.file("a.GIF")), c.converts);
    EXPECT_EQ(unix_lines(r.screen).find("a.ico =>") != std::string::npos, c.converts);
    // The next check proves something only if IXON was set at first. Left on at the prompt, it
    // would make the terminal take Ctrl-S and Ctrl-Q for itself, and they would not arrive as
    // keys.
    EXPECT_NE(r.before.c_iflag & IXON, 0u) << "the terminal has flow control";
    EXPECT_EQ(r.waiting.c_iflag & IXON, 0u) << "no flow control while waiting";
    EXPECT_TRUE(same_modes(r.before, r.after));
    EXPECT_EQ(r.left_in_input, c.left) << "nothing of the key is left for the shell";
  }
}

// The key is typed ahead and none follows at the prompt. Changing the modes must therefore not
// throw away pending input, or the program would wait for a key that never comes.
TEST_F(TerminalTest, AKeyTypedAheadAnswersThePrompt) {
  TerminalRun r = run("a.ico", "", "k");
  EXPECT_EQ(exit_code(r.status), 0);
  EXPECT_TRUE(decode_gif(dir_.file("a.GIF")).ok);
  EXPECT_TRUE(same_modes(r.before, r.after));

  unlink(dir_.file("a.GIF").c_str());
  r = run("a.ico", "", "\033");
  EXPECT_EQ(exit_code(r.status), 0);
  EXPECT_FALSE(file_exists(dir_.file("a.GIF")));
}

TEST_F(TerminalTest, NoArgumentsEndsWithStatus1WithoutAPrompt) {
  TerminalRun r = run("", "");
  EXPECT_EQ(exit_code(r.status), 1);
  EXPECT_FALSE(r.waited);
  // An empty rest shows that even the text of the prompt is missing.
  EXPECT_EQ(after_usage(unix_lines(r.screen.substr(sizeof kClear - 1))), "");
}

// The prompt is shown here too, but the x that would convert a.ico in other runs changes nothing.
// The status is 0, against 1 for a run without arguments.
TEST_F(TerminalTest, QuestionMarkSwitchShowsTheScreenAndConvertsNothing) {
  TerminalRun r = run("-? a.ico", "x");
  EXPECT_EQ(exit_code(r.status), 0);
  EXPECT_EQ(after_usage(unix_lines(r.screen.substr(sizeof kClear - 1))), kPrompt);
  EXPECT_FALSE(file_exists(dir_.file("a.GIF")));
}

TEST_F(TerminalTest, RedirectedOutputStillClearsTheTerminalAndHoldsNoEscapes) {
  // Only standard output goes to the log. The clear sequence still shows on the terminal and is
  // absent from the log, so it has to be written by another way than standard output.
  TerminalRun r = run_on_terminal(
      TerminalPlan{"exec \"$KORVANE\" a.ico > log.txt", dir_.path(), "", "x", nullptr});
  EXPECT_EQ(exit_code(r.status), 0);
  EXPECT_EQ(r.screen.rfind(kClear, 0), 0u);
  std::vector<uint8_t> log = read_file(dir_.file("log.txt"));
  std::string text(log.begin(), log.end());
  EXPECT_EQ(text.find('\033'), std::string::npos);
  // No unix_lines here: the log did not pass through a terminal, so its newlines are plain.
  EXPECT_EQ(after_usage(text), kPrompt + "a.ico => a.GIF\n");
}

TEST_F(TerminalTest, NamesCannotDriveTheTerminalAndLogsKeepThemAsTheyAre) {
  const std::vector<uint8_t> icon = icon_bytes(make_icon(16));
  const std::string retitle = "\033]0;t\007";   // sets the window's title
  const std::string c1 = "\xc2\x9b\x32J\x9bx";  // CSI as a UTF-8 C1 control and as one byte
  const std::string accent = "\xc3\xa9";        // an ordinary character, kept
  // CSI bytes inside what only looks like UTF-8: written in more bytes than needed, an encoded
  // surrogate, a value above U+10FFFF.
  const std::string overlong =
      "\xe0\x9b\x9b"
      "2J";
  const std::string surrogate =
      "\xed\xa0\x9b"
      "1m";
  const std::string beyond = "\xf4\x90\x9b\x9b";
  for (const std::string &base : {retitle, c1, accent, overlong, surrogate, beyond}) {
    write_file(dir_.file(base + ".ico"), icon);
  }
  TerminalRun shown = run_on_terminal(
      TerminalPlan{"LC_ALL=C exec \"$KORVANE\" *.ico", dir_.path(), "", "x", nullptr});
  // The lines follow the byte order of the names: \033, a, \xc2, \xc3, \xe0, \xed, \xf4. A C1
  // control in UTF-8 becomes one question mark for its two bytes, so the name in c1, with one such
  // control and one single byte, shows as "?2J?x".
  EXPECT_EQ(after_usage(unix_lines(shown.screen.substr(sizeof kClear - 1))),
            kPrompt +
                "?]0;t?.ico => ?]0;t?.GIF\n"
                "a.ico => a.GIF\n"
                "?2J?x.ico => ?2J?x.GIF\n" +
                accent + ".ico => " + accent + ".GIF\n" +
                "\xe0??2J.ico => \xe0??2J.GIF\n"
                "\xed\xa0?1m.ico => \xed\xa0?1m.GIF\n"
                "\xf4???.ico => \xf4???.GIF\n");
  EXPECT_EQ(shown.screen.find('\x9b'), std::string::npos) << "no 8-bit CSI reaches the terminal";

  TerminalRun logged = run_on_terminal(
      TerminalPlan{"LC_ALL=C exec \"$KORVANE\" *.ico > log.txt", dir_.path(), "", "x", nullptr});
  EXPECT_EQ(exit_code(logged.status), 0);
  std::vector<uint8_t> log = read_file(dir_.file("log.txt"));
  std::string report;
  // The order of the screen's report, but with the raw bytes of each name. The GIFs are found
  // under those bytes as well, so the question marks change the shown text and not the name of the
  // file written.
  for (const std::string &base :
       {retitle, std::string("a"), c1, accent, overlong, surrogate, beyond}) {
    report += base;
    report += ".ico => " + base + ".GIF\n";
    EXPECT_TRUE(decode_gif(dir_.file(base + ".GIF")).ok) << base;
  }
  EXPECT_EQ(after_usage(std::string(log.begin(), log.end())), kPrompt + report);
}

TEST_F(TerminalTest, SignalsAtThePromptLeaveTheTerminalAsItWas) {
  struct Case {
    const char *name;
    int signal_number;
    std::string keys;  // typed instead of sending the signal
  };
  // Every signal that can be caught and whose default ends the program.
  const Case cases[] = {
      {"Ctrl-C", SIGINT, "\003"},   {"SIGINT", SIGINT, ""},       {"SIGTERM", SIGTERM, ""},
      {"SIGHUP", SIGHUP, ""},       {"Ctrl-\\", SIGQUIT, "\034"}, {"SIGQUIT", SIGQUIT, ""},
      {"SIGUSR1", SIGUSR1, ""},     {"SIGUSR2", SIGUSR2, ""},     {"SIGALRM", SIGALRM, ""},
      {"SIGVTALRM", SIGVTALRM, ""}, {"SIGPROF", SIGPROF, ""},     {"SIGXCPU", SIGXCPU, ""},
      {"SIGIO", SIGIO, ""},         {"SIGPWR", SIGPWR, ""},       {"SIGSYS", SIGSYS, ""},
      {"SIGTRAP", SIGTRAP, ""},     {"SIGABRT", SIGABRT, ""},     {"SIGPIPE", SIGPIPE, ""},
      {"SIGBUS", SIGBUS, ""},       {"SIGFPE", SIGFPE, ""},       {"SIGILL", SIGILL, ""},
      {"SIGSEGV", SIGSEGV, ""},     {"SIGRTMIN", SIGRTMIN, ""},   {"SIGRTMIN+5", SIGRTMIN + 5, ""},
      {"SIGRTMAX", SIGRTMAX, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TerminalRun r = run_on_terminal(
        TerminalPlan{"exec \"$KORVANE\" a.ico", dir_.path(), "", "", [&](pid_t child, int master) {
                       // A typed control character reaches the program as a signal only because
                       // ISIG stays on at the prompt; the terminal does the sending. The other
                       // cases use kill.
                       if (c.keys.empty()) {
                         kill(child, c.signal_number);
                       } else {
                         ssize_t written = write(master, c.keys.data(), c.keys.size());
                         (void)written;
                       }
                     }});
    ASSERT_TRUE(r.waited);
    // The program has to die of the signal itself. Putting the modes back and then leaving with an
    // exit status would hide the cause from its parent.
    ASSERT_TRUE(WIFSIGNALED(r.status));
    EXPECT_EQ(WTERMSIG(r.status), c.signal_number);
    EXPECT_TRUE(same_modes(r.before, r.after));
    // A signal is not a key: nothing may be converted on the way out.
    EXPECT_FALSE(file_exists(dir_.file("a.GIF")));
  }
}

// The signals a running process catches, one bit each (signal n is bit n - 1), as the kernel
// shows them.
uint64_t caught_signals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      // The mask is in hexadecimal: SIGINT, number 2, is bit 1 and adds 0x2. The 7 characters of
      // "SigCgt:" are cut off, and stoull skips the blank space after them.
      return std::stoull(line.substr(7), nullptr, 16);
    }
  }
  // 0 stands for no caught signal and also for a process whose status could not be read.
  return 0;
}

// Once the key is taken, the terminal's handlers are gone: a signal while the icons convert
// does what it would do to any program. (A sanitizer's runtime catches signals of its own,
// SIGSEGV and the like: only the signals no runtime takes are looked at.)
TEST_F(TerminalTest, TheSignalHandlersGoOnceTheKeyIsTaken) {
  // Two hundred conversions at 16 times the size keep the program busy, so that its signals can be
  // read while it is still converting.
  write_file(dir_.file("big.ico"), icon_bytes(make_icon(64)));
  std::string args = "-m16";
  for (int i = 0; i < 200; ++i) {
    args += " big.ico";
  }
  uint64_t ours = 0;
  for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGALRM, SIGTSTP}) {
    ours |= uint64_t{1} << (signal_number - 1);
  }
  uint64_t at_prompt = 0;
  // Starts as if the handlers were all still there: if line mode does not come back in time, the
  // last check fails instead of passing on a value never read.
  uint64_t converting = ours;
  TerminalRun r = run_on_terminal(
      TerminalPlan{"exec \"$KORVANE\" " + args, dir_.path(), "", "", [&](pid_t child, int master) {
                     at_prompt = caught_signals(child);
                     ssize_t written = write(master, "x", 1);
                     (void)written;
                     // The return of line mode shows that the program has taken the key and given
                     // the terminal back. Reading the signals before that would still find the
                     // handlers of the prompt.
                     if (wait_for_line_mode(master, true, 5000)) {
                       converting = caught_signals(child);
                     }
                   }});
  EXPECT_EQ(exit_code(r.status), 0);
  EXPECT_EQ(at_prompt & ours, ours) << "the handlers are there at the prompt";
  EXPECT_EQ(converting & ours, 0u);
}

TEST_F(TerminalTest, ASignalIgnoredAtStartStaysIgnoredAtThePrompt) {
  // The shell ignores HUP, and an ignored signal stays ignored across exec. A handler set by the
  // program regardless would end the run at the kill, before the key is written.
  TerminalRun r = run_on_terminal(TerminalPlan{"trap '' HUP; exec \"$KORVANE\" a.ico", dir_.path(),
                                               "", "", [&](pid_t child, int master) {
                                                 kill(child, SIGHUP);  // as under nohup
                                                 ssize_t written = write(master, "x", 1);
                                                 (void)written;
                                               }});
  ASSERT_TRUE(r.waited);
  EXPECT_EQ(exit_code(r.status), 0);
  EXPECT_TRUE(decode_gif(dir_.file("a.GIF")).ok);
  EXPECT_TRUE(same_modes(r.before, r.after));
}

// Suspended at the prompt and continued, the program takes the terminal again and then the key:
// any key converts, and Esc alone (whose wait for more bytes times out) quits.
TEST_F(TerminalTest, ASuspendAtThePromptGivesTheTerminalBackUntilContinued) {
  struct Case {
    const char *name;
    const char *key;
    bool converts;
  };
  const Case cases[] = {{"a key converts", "x", true}, {"Esc quits", "\033", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    unlink(dir_.file("a.GIF").c_str());
    bool stopped = false;
    termios while_stopped = {};
    bool taken_again = false;
    TerminalRun r = run_on_terminal(
        TerminalPlan{"exec \"$KORVANE\" a.ico", dir_.path(), "", "", [&](pid_t child, int master) {
                       // Typed and not sent with kill, so that the terminal itself raises SIGTSTP,
                       // as it does for a user.
                       ssize_t written = write(master, "\032", 1);  // Ctrl-Z
                       int status = 0;
                       // WUNTRACED makes waitpid report a stop and not just an end. The modes are
                       // read after it, so they are the ones the program left on stopping.
                       stopped = waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status);
                       tcgetattr(master, &while_stopped);
                       kill(child, SIGCONT);
                       // The key is held back until line mode is off again, so that it meets a
                       // program that has taken the terminal back after SIGCONT.
                       taken_again = wait_for_line_mode(master, false, 2000);
                       written = write(master, c.key, 1);
                       (void)written;
                     }});
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(same_modes(r.before, while_stopped));
    EXPECT_TRUE(taken_again);
    EXPECT_EQ(exit_code(r.status), 0);
    EXPECT_EQ(decode_gif(dir_.file("a.GIF")).ok, c.converts);
    EXPECT_TRUE(same_modes(r.before, r.after));
  }
}

TEST_F(TerminalTest, WithoutATerminalTheRunGoesOnAsIfAKeyWasPressed) {
  PlainRun r = run_without_terminal("exec \"$KORVANE\" a.ico", dir_.path());
  EXPECT_EQ(exit_code(r.status), 0);
  // The clear sequence is left out as well, so after_usage can start at the first byte of the
  // output.
  EXPECT_EQ(r.out.find('\033'), std::string::npos);
  EXPECT_EQ(after_usage(r.out), kPrompt + "a.ico => a.GIF\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(decode_gif(dir_.file("a.GIF")).ok);
}

TEST_F(TerminalTest, RedirectedOutputIsWrittenIn512ByteBlocks) {
  std::string report;
  for (int i = 0; i < 100; ++i) {
    // Numbers of equal length, 1000 to 1099, sort as text in the order of this loop, which is the
    // order of the pattern's expansion.
    std::string base = "icon" + std::to_string(1000 + i);
    write_file(dir_.file(base + ".ico"), icon_bytes(make_icon(16)));
    report += base;
    report += ".ico => " + base + ".GIF\n";
  }
  PlainRun r = run_without_terminal("exec \"$KORVANE\" icon*.ico", dir_.path());
  EXPECT_EQ(after_usage(r.out), kPrompt + report);
  // Whole blocks, but where the prompt is flushed before the key is waited for, and at the end.
  const size_t prompt_end = r.out.size() - report.size();
  size_t written = 0;
  // The running total gives the place where each write ended, which decides whether a short one is
  // allowed there.
  for (size_t size : r.out_writes) {
    written += size;
    if (size != 512) {
      EXPECT_TRUE(size < 512 && (written == prompt_end || written == r.out.size()))
          << size << " bytes, ending at " << written;
    }
  }
  EXPECT_EQ(written, r.out.size());
  // Each line, such as "icon1000.ico => icon1000.GIF", has 29 bytes with its newline: 2900 / 512
  // rounds down to 5 writes at least.
  EXPECT_GE(r.out_writes.size(), report.size() / 512);
}

TEST_F(TerminalTest, TheShellExpandsPatternsAndTheProgramAddsNone) {
  write_file(dir_.file("b.ico"), icon_bytes(make_icon(32)));
  // The shell's * does not match a leading dot. A GIF made from this icon would show that the
  // program had searched the folder itself.
  write_file(dir_.file(".hidden.ico"), icon_bytes(make_icon(32)));
  struct Case {
    const char *name;
    const char *args;
    const char *report;
  };
  // Quoted patterns, and those that match nothing, reach the program unexpanded. It reports
  // nothing for them and still ends with status 0.
  const Case cases[] = {
      {"pattern", "*.ico", "a.ico => a.GIF\nb.ico => b.GIF\n"},
      {"quoted pattern", "'*.ico' \"?.ico\"", ""},
      {"pattern that matches nothing", "*.none", ""},
      {"switch among patterns", "a.ico -m2 b.i*", "a.ico => a.GIF\nb.ico => b.GIF\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PlainRun r = run_without_terminal(std::string("exec \"$KORVANE\" ") + c.args, dir_.path());
    EXPECT_EQ(exit_code(r.status), 0);
    EXPECT_EQ(after_usage(r.out), kPrompt + c.report);
    EXPECT_FALSE(file_exists(dir_.file(".hidden.GIF")));
  }
}

TEST_F(TerminalTest, GifErrorsGoToStandardErrorAndTheRunGoesOn) {
  // A folder in the place of the GIF makes opening it for writing fail for every user, root
  // included, which permission bits would not.
  ASSERT_EQ(mkdir(dir_.file("x.GIF").c_str(), 0700), 0);
  write_file(dir_.file("x.ico"), icon_bytes(make_icon(16)));
  PlainRun r = run_without_terminal("exec \"$KORVANE\" x.ico a.ico", dir_.path());
  EXPECT_EQ(exit_code(r.status), 0);
  // The error's text goes to standard error, which leaves the space before the bracket with
  // nothing after it.
  EXPECT_EQ(after_usage(r.out), kPrompt + "x.ico => [GIF error (code 1): ]\n\na.ico => a.GIF\n");
  EXPECT_EQ(r.err, "Failed to open given file");

  // Into one file, the error's text stands on its own report line.
  r = run_without_terminal("exec \"$KORVANE\" x.ico a.ico 2>&1", dir_.path());
  // The text lands inside the brackets only if the report so far is flushed before the error is
  // written; otherwise it would come out ahead of "x.ico => ".
  EXPECT_EQ(after_usage(r.out), kPrompt +
                                    "x.ico => [GIF error (code 1): Failed to open given file]\n\n"
                                    "a.ico => a.GIF\n");
}

}  // namespace
