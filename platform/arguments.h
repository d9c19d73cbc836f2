// The program's arguments, as the rest of the program takes them: switches and UTF-8 names,
// with every wildcard pattern already replaced by the names it matches.
#ifndef KORVANE_PLATFORM_ARGUMENTS_H
#define KORVANE_PLATFORM_ARGUMENTS_H

struct Arguments {
  int count = 0;
  char *const *values = nullptr;  // the program's name first, as argv has it
  // For each argument, true when it is a name that the program's own expansion of a pattern
  // found on disk: a file name, whatever it starts with. nullptr where the shell expands.
  const bool *found = nullptr;
};

// Whether an argument that starts with "/" and holds a second "/" is a path (/home/me/x.ico)
// rather than a switch: so on POSIX systems, where absolute paths begin with "/". On Windows
// paths begin with a drive or "\\", and "/" is the switch character wherever a second one
// stands.
extern const bool kSlashBeginsPaths;

// On POSIX systems the shell has split and expanded the command line already, and argv is
// taken as it is. On Windows the program does that work itself, from the command line the
// system gives it. False when the arguments do not fit into memory.
bool program_arguments(int argc, char **argv, Arguments *arguments);

#endif
