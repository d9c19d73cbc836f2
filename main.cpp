#include <cstdio>
#include <cstdlib>

#include "cli/settings.h"
#include "platform/terminal.h"

int main(int argc, char **argv) {
  configure_output_streams();
  char **arguments = copy_arguments(argc, argv);
  if (arguments == nullptr) {
    std::fputs("Abnormal program termination\n", stderr);
    return 3;
  }
  int status = run(argc, arguments);
  std::free(arguments);
  return status;
}
