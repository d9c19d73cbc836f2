// The console as the converter needs it: standard output and error, and the screen of the
// controlling terminal, /dev/tty, on POSIX systems, or of the console itself (CONOUT$) on
// Windows.
#ifndef KORVANE_PLATFORM_CONSOLE_H
#define KORVANE_PLATFORM_CONSOLE_H

// Standard output unbuffered on a terminal and in 512-byte blocks otherwise (flushed at exit);
// standard error unbuffered. Must run before anything is written.
void configure_output_streams();

// True when configure_output_streams found standard output to be a terminal.
bool output_is_terminal();

// Writes to standard output as printf does. A console that needs its text in another form than
// UTF-8 gets it so; anywhere else the bytes go out as they are.
void print_out(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Writes out what print_out has buffered: before a key is waited for, and before an error text
// goes to standard error, so that a log of both keeps each text on its own line.
void flush_out();

// Clears the terminal's screen and homes the cursor; does nothing without a terminal.
void clear_screen();

#endif
