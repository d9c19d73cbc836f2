// The run loop: the usage screen, the key prompt, then every switch and file name in turn.
#ifndef KORVANE_RUN_H
#define KORVANE_RUN_H

// Scans the arguments, converting each file with the settings then in force, until the
// arguments end or an unknown switch is met.
void process_arguments(int argc, char *const *argv);

// Writes the 13-line usage screen to standard output.
void print_usage();

// The whole program: screen, usage, key prompt and conversion. Returns the exit status.
int run(int argc, char *const *argv);

#endif
