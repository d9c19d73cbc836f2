/*
 * Prepares the process, passes the found names to the scanner before any scan, and returns run's
 * status, or 3 when the arguments fail.
 */
#include <cstdio>

#include "app/run.h"
#include "cli/scanner.h"
#include "platform/arguments.h"
#include "platform/console.h"
#include "platform/process.h"

int main(int argc, char **argv) {
  prepare_process();
  Arguments arguments;
  if (!program_arguments(argc, argv, &arguments)) {
    std::fputs("Abnormal program termination\n", stderr);
    return 3;
  }
  scanner.found_names = arguments.found;
  configure_output_streams();
  return run(arguments.count, arguments.values);
}
