#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/keyboard.h"

namespace {

// How long the bytes of one escape sequence may lag behind its Esc. Terminals send a whole
// sequence at once; a person cannot type a second key this fast.
constexpr int kSequenceWaitMs = 50;
constexpr int kNoByte = -1;

// What the signal handlers need in order to put the terminal back: written only before the
// handlers are installed, and not again until they are removed, so a handler reads only what
// was there before it could run. handlers_in_place says whether they are.
int tty_fd = -1;
termios saved_modes;
termios key_modes;
volatile sig_atomic_t handlers_in_place = 0;

// Every signal that can be caught and whose default ends the program, the real-time ones
// after these. SIGXFSZ is ignored from the start; SIGKILL and SIGSTOP cannot be caught.
constexpr int kEndingSignals[] = {
    SIGHUP, SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
    SIGSYS, SIGTRAP, SIGABRT, SIGPIPE, SIGBUS,  SIGFPE,  SIGILL,  SIGSEGV,
};
#ifdef NSIG
constexpr int kSignalLimit = NSIG;
#else
constexpr int kSignalLimit = 65;
#endif
// The action each signal had before, for those whose handler is ours.
struct sigaction previous_actions[kSignalLimit];
bool handled[kSignalLimit];
struct sigaction previous_stop;
bool stop_handled = false;

void on_ending_signal(int signal_number) {
  int saved_errno = errno;
  if (handlers_in_place != 0) {
    tcsetattr(tty_fd, TCSANOW, &saved_modes);
  }
  // The handler was reset to the default on entry; the signal stays blocked until we return,
  // and then ends the program as it would have without us.
  raise(signal_number);
  errno = saved_errno;
}

void on_stop_signal(int) {
  int saved_errno = errno;
  if (handlers_in_place != 0) {
    tcsetattr(tty_fd, TCSANOW, &saved_modes);
  }
  kill(getpid(), SIGSTOP);
  // Continued (fg): take the terminal over again for the key.
  if (handlers_in_place != 0) {
    tcsetattr(tty_fd, TCSANOW, &key_modes);
  }
  errno = saved_errno;
}

// A signal that was ignored when the program started (SIGHUP under nohup, SIGTSTP in a shell
// without job control) stays ignored.
bool is_ignored(int signal_number) {
  struct sigaction before = {};
  return sigaction(signal_number, nullptr, &before) != 0 ||
         ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN);
}

void handle_ending_signal(int signal_number, const struct sigaction &action) {
  if (signal_number <= 0 || signal_number >= kSignalLimit || is_ignored(signal_number)) {
    return;
  }
  handled[signal_number] = sigaction(signal_number, &action, &previous_actions[signal_number]) == 0;
}

void install_handlers() {
  handlers_in_place = 1;
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = on_ending_signal;
  action.sa_flags = SA_RESETHAND;
  for (int signal_number : kEndingSignals) {
    handle_ending_signal(signal_number, action);
  }
#ifdef SIGRTMIN
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    handle_ending_signal(signal_number, action);
  }
#endif
  stop_handled = !is_ignored(SIGTSTP);
  if (stop_handled) {
    action.sa_handler = on_stop_signal;
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, &previous_stop);
  }
}

void remove_handlers() {
  for (int signal_number = 1; signal_number < kSignalLimit; ++signal_number) {
    if (handled[signal_number]) {
      sigaction(signal_number, &previous_actions[signal_number], nullptr);
      handled[signal_number] = false;
    }
  }
  if (stop_handled) {
    sigaction(SIGTSTP, &previous_stop, nullptr);
    stop_handled = false;
  }
  handlers_in_place = 0;
}

// One byte from the terminal, waiting at most timeout_ms (-1: for ever); kNoByte when none came.
int read_byte(int timeout_ms) {
  for (;;) {
    pollfd ready = {tty_fd, POLLIN, 0};
    int polled = poll(&ready, 1, timeout_ms);
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled <= 0) {
      return kNoByte;
    }
    unsigned char byte = 0;
    ssize_t got = read(tty_fd, &byte, 1);
    if (got == 1) {
      return byte;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    return kNoByte;
  }
}

// The rest of an escape sequence (cursor and function keys, Alt+key), read and dropped so that
// none of it is left for the shell once the program ends.
void skip_sequence(int introducer) {
  if (introducer == 'O') {
    read_byte(kSequenceWaitMs);
    return;
  }
  if (introducer != '[') {
    return;
  }
  for (int i = 0; i < 32; ++i) {
    int byte = read_byte(kSequenceWaitMs);
    if (byte == kNoByte || (byte >= 0x40 && byte <= 0x7E && !(i == 0 && byte == '['))) {
      return;
    }
  }
}

// The continuation bytes of a character typed in UTF-8.
void skip_utf8_tail(int lead) {
  int tail = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  for (int i = 0; i < tail; ++i) {
    read_byte(kSequenceWaitMs);
  }
}

uint16_t read_key() {
  int byte = read_byte(-1);
  if (byte == kNoByte) {
    return kNoTerminalKey;
  }
  if (byte != 27) {
    skip_utf8_tail(byte);
    return static_cast<uint16_t>(byte);
  }
  int next = read_byte(kSequenceWaitMs);
  if (next == kNoByte) {
    return kEscKey;
  }
  skip_sequence(next);
  return 27;  // another key that sends character 27: not the Esc key
}

}  // namespace

uint16_t wait_for_key() {
  tty_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty_fd < 0) {
    return kNoTerminalKey;
  }
  if (tcgetattr(tty_fd, &saved_modes) != 0) {
    close(tty_fd);
    tty_fd = -1;
    return kNoTerminalKey;
  }
  key_modes = saved_modes;
  key_modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // Without flow control Ctrl-S and Ctrl-Q reach us as keys instead of stopping the output.
  key_modes.c_iflag &= static_cast<tcflag_t>(~IXON);
  key_modes.c_cc[VMIN] = 1;
  key_modes.c_cc[VTIME] = 0;
  install_handlers();
  // TCSANOW, not TCSAFLUSH: a key typed ahead of the prompt must still be there to be read.
  tcsetattr(tty_fd, TCSANOW, &key_modes);
  uint16_t key = read_key();
  tcsetattr(tty_fd, TCSANOW, &saved_modes);
  remove_handlers();
  close(tty_fd);
  tty_fd = -1;
  return key;
}
