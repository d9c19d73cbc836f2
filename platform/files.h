// Opening the files the program reads: icons and response files, which come from anywhere and
// may be FIFOs, devices or folders under an innocent name.
#ifndef KORVANE_PLATFORM_FILES_H
#define KORVANE_PLATFORM_FILES_H

#include <sys/stat.h>

constexpr int kNotOpened = -1;

// Opens an existing regular file for reading and returns its descriptor, with its status in
// *status; kNotOpened when it cannot be opened or is anything but a regular file. Never
// blocks, and never makes a terminal the controlling one.
int open_regular_file(const char *name, struct stat *status);

#endif
