#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/terminal.h"

namespace {

// How long the bytes of one escape sequence may lag behind its Esc. Terminals send a whole
// sequence at once; a person cannot type a second key this fast.
constexpr int kSequenceWaitMs = 50;
constexpr int kNoByte = -1;

// What the signal handlers need in order to put the terminal back.
int tty_fd = -1;
termios saved_modes;
termios key_modes;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previous_ending[sizeof kEndingSignals / sizeof kEndingSignals[0]];
struct sigaction previous_stop;

void on_ending_signal(int signal_number) {
  int saved_errno = errno;
  tcsetattr(tty_fd, TCSANOW, &saved_modes);
  // The handler was reset to the default on entry; the signal stays blocked until we return,
  // and then ends the program as it would have without us.
  raise(signal_number);
  errno = saved_errno;
}

void on_stop_signal(int) {
  int saved_errno = errno;
  tcsetattr(tty_fd, TCSANOW, &saved_modes);
  kill(getpid(), SIGSTOP);
  // Continued (fg): take the terminal over again for the key.
  tcsetattr(tty_fd, TCSANOW, &key_modes);
  errno = saved_errno;
}

void install_handlers() {
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = on_ending_signal;
  action.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
    sigaction(kEndingSignals[i], &action, &previous_ending[i]);
  }
  action.sa_handler = on_stop_signal;
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, &previous_stop);
}

void remove_handlers() {
  for (size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
    sigaction(kEndingSignals[i], &previous_ending[i], nullptr);
  }
  sigaction(SIGTSTP, &previous_stop, nullptr);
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
