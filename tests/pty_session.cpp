#include "tests/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

// KORVANE_PROGRAM may name another build of the program to run instead, such as a script that
// runs the Windows build under Wine.
std::string program_path() {
  const char *other = std::getenv("KORVANE_PROGRAM");
  return other != nullptr && *other != '\0' ? other : KORVANE_BINARY;
}

namespace {

constexpr int kLimitMs = 20000;

void exec_shell(const std::string &command, const std::string &directory) {
  if (chdir(directory.c_str()) != 0) {
    _exit(126);
  }
  setenv("KORVANE", program_path().c_str(), 1);
  execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
  _exit(127);
}

// Reads what is there within wait_ms into text; false once the other side is closed.
bool read_some(int fd, std::string *text, int wait_ms) {
  pollfd ready = {fd, POLLIN, 0};
  if (poll(&ready, 1, wait_ms) <= 0) {
    return true;
  }
  char buffer[4096];
  ssize_t got = read(fd, buffer, sizeof buffer);
  if (got <= 0) {
    return false;
  }
  text->append(buffer, static_cast<size_t>(got));
  return true;
}

long elapsed_ms(std::chrono::steady_clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - since)
                               .count());
}

// Reads the terminal until the program ends; kills it when it takes too long.
void read_until_exit(pid_t child, int master, TerminalRun *run) {
  auto start = std::chrono::steady_clock::now();
  while (waitpid(child, &run->status, WNOHANG) == 0) {
    read_some(master, &run->screen, 10);
    if (elapsed_ms(start) > kLimitMs) {
      kill(child, SIGKILL);
      waitpid(child, &run->status, 0);
    }
  }
  // Whatever the program wrote just before it ended.
  for (size_t before = 0; before != run->screen.size();) {
    before = run->screen.size();
    read_some(master, &run->screen, 50);
  }
}

bool has_ended(pid_t child) {
  siginfo_t ended = {};
  return waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
         ended.si_pid != 0;
}

bool in_line_mode(int terminal) {
  termios modes;
  return tcgetattr(terminal, &modes) == 0 && (modes.c_lflag & ICANON) != 0;
}

// Reads the screen until the program has taken the terminal over for its key (true) or ended.
bool wait_for_key_mode(pid_t child, int master, int slave, TerminalRun *run) {
  auto start = std::chrono::steady_clock::now();
  while (elapsed_ms(start) < kLimitMs) {
    if (!in_line_mode(slave)) {
      return true;
    }
    if (has_ended(child)) {
      return false;
    }
    read_some(master, &run->screen, 2);
  }
  return false;
}

// Ends a line on the terminal and reads that line back: whatever was typed and not taken is
// in it, before the line end.
std::string unread_input(int master, int slave) {
  ssize_t written = write(master, "\n", 1);
  (void)written;
  std::string line;
  while (line.empty() || line.back() != '\n') {
    if (!read_some(slave, &line, 1000) || line.empty()) {
      return line;
    }
  }
  line.pop_back();
  return line;
}

}  // namespace

bool wait_for_line_mode(int master, bool on, int timeout_ms) {
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    termios modes;
    if (tcgetattr(master, &modes) == 0 && ((modes.c_lflag & ICANON) != 0) == on) {
      return true;
    }
    if (elapsed_ms(start) > timeout_ms) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

TerminalRun run_on_terminal(const TerminalPlan &plan) {
  TerminalRun run;
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    return run;
  }
  std::string slave_name = ptsname(master);
  // Kept open here too, so the terminal and its settings outlive the program.
  int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
  tcgetattr(slave, &run.before);
  pid_t child = fork();
  if (child == 0) {
    setsid();
    rlimit no_core = {0, 0};  // SIGQUIT would leave one in the test's folder
    setrlimit(RLIMIT_CORE, &no_core);
    int terminal = open(slave_name.c_str(), O_RDWR);
    ioctl(terminal, TIOCSCTTY, 0);
    dup2(terminal, 0);
    dup2(terminal, 1);
    dup2(terminal, 2);
    close(master);
    close(slave);
    close(terminal);
    exec_shell(plan.command, plan.directory);
  }
  if (!plan.keys_ahead.empty()) {
    ssize_t written = write(master, plan.keys_ahead.data(), plan.keys_ahead.size());
    (void)written;
  }
  run.waited = wait_for_key_mode(child, master, slave, &run);
  tcgetattr(slave, &run.waiting);
  if (run.waited && plan.at_prompt) {
    plan.at_prompt(child, master);
  } else if (run.waited && !plan.keys.empty()) {
    ssize_t written = write(master, plan.keys.data(), plan.keys.size());
    (void)written;
  }
  read_until_exit(child, master, &run);
  tcgetattr(slave, &run.after);
  run.left_in_input = unread_input(master, slave);
  close(slave);
  close(master);
  return run;
}

namespace {

// Reads fd to its end; on a packet socket each read is one write of the other side, whose size
// goes to *writes.
// How long the output may stay open once the program has ended: only something that the
// program started, and that inherited the descriptor, could keep it open longer.
constexpr int kEndGraceMs = 2000;

// All that fd delivers up to its end, in the reads it came in. When the child has ended and the
// end does not come within kEndGraceMs, *held is set and the drain stops.
std::string drain(int fd, pid_t child, bool *held, std::vector<size_t> *writes = nullptr) {
  std::string text;
  std::vector<char> buffer(65536);
  const auto start = std::chrono::steady_clock::now();
  auto ended_at = start;
  bool ended = false;
  while (elapsed_ms(start) < 3L * kLimitMs) {
    pollfd ready = {fd, POLLIN, 0};
    int polled = poll(&ready, 1, 100);
    if (polled > 0) {
      ssize_t got = read(fd, buffer.data(), buffer.size());
      if (got <= 0) {
        break;
      }
      text.append(buffer.data(), static_cast<size_t>(got));
      if (writes != nullptr) {
        writes->push_back(static_cast<size_t>(got));
      }
    } else if (!ended && has_ended(child)) {
      ended = true;
      ended_at = std::chrono::steady_clock::now();
    } else if (ended && elapsed_ms(ended_at) > kEndGraceMs) {
      *held = true;
      break;
    }
  }
  close(fd);
  return text;
}

}  // namespace

PlainRun run_without_terminal(const std::string &command, const std::string &directory,
                              long file_size_limit) {
  PlainRun run;
  int out[2];
  int err[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, out) != 0 || pipe(err) != 0) {
    return run;
  }
  pid_t child = fork();
  if (child == 0) {
    setsid();
    int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    // As a shell leaves it: a file-size limit ends a program that does not see to it itself.
    signal(SIGXFSZ, SIG_DFL);
    if (file_size_limit > 0) {
      rlimit size = {static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &size);
    }
    exec_shell(command, directory);
  }
  close(out[1]);
  close(err[1]);
  std::thread watchdog([child] {
    auto start = std::chrono::steady_clock::now();
    while (!has_ended(child)) {
      if (elapsed_ms(start) > 3L * kLimitMs) {
        kill(child, SIGKILL);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  bool err_held = false;
  bool out_held = false;
  std::thread err_reader([&] { run.err = drain(err[0], child, &err_held); });
  run.out = drain(out[0], child, &out_held, &run.out_writes);
  err_reader.join();
  watchdog.join();
  rusage usage = {};
  wait4(child, &run.status, 0, &usage);
  run.peak_kb = usage.ru_maxrss;
  if (out_held || err_held) {
    ADD_FAILURE() << "the program has ended, but its " << (out_held ? "output" : "error output")
                  << " is still held open by a process it started (a descriptor leaked to "
                     "something that outlives it): "
                  << command;
  }
  return run;
}
