/*
 * Configures the output streams before run can write; run's result becomes the exit status.
 */
#include "platform/terminal.h"
#include "run.h"

int main(int argc, char **argv) {
  configure_output_streams();
  return run(argc, argv);
}
