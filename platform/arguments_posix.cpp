/*
 * Passes argv on uncopied and leaves found untouched, nullptr by default.
 */
#include "platform/arguments.h"

const bool kSlashBeginsPaths = true;

bool program_arguments(int argc, char **argv, Arguments *arguments) {
  arguments->count = argc;
  arguments->values = argv;
  return true;
}
