// Runs the real program on a pseudo-terminal, or with no terminal at all.
#ifndef KORVANE_TESTS_PTY_SESSION_H
#define KORVANE_TESTS_PTY_SESSION_H

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <vector>

struct TerminalPlan {
  std::string command;     // run by /bin/sh -c, with $KORVANE naming the program
  std::string directory;   // where it runs
  std::string keys_ahead;  // typed before the program starts
  std::string keys;        // typed once the program waits for a key
  // Called instead of typing keys once the program waits; gets the pid and the master side.
  std::function<void(pid_t, int)> at_prompt;
};

struct TerminalRun {
  std::string screen;   // all the program wrote to the terminal, line ends as the terminal has them
  int status = -1;      // as waitpid gives it
  bool waited = false;  // the program took the terminal over for a key
  termios before = {};
  termios waiting = {};
  termios after = {};
  std::string left_in_input;  // what the terminal still had to read once the program had ended
};

TerminalRun run_on_terminal(const TerminalPlan &plan);

// Waits up to timeout_ms for the terminal's line mode to be on (true) or off (false).
bool wait_for_line_mode(int master, bool on, int timeout_ms);

struct PlainRun {
  std::string out;
  std::string err;
  int status = -1;
  std::vector<size_t> out_writes;  // the size of each write to standard output, in order
  long peak_kb = 0;                // the most memory the command held at once (its resident set)
};

// Runs the command in a new session without a controlling terminal and with no standard input.
// Standard output is a socket that keeps the bounds of each write, so out_writes shows them;
// a file_size_limit above 0 caps the size of the files it writes (SIGXFSZ at its default, so
// the program must see to it itself). A command still running after 60 seconds is killed.
PlainRun run_without_terminal(const std::string &command, const std::string &directory,
                              long file_size_limit = 0);

std::string program_path();

#endif
