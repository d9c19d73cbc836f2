#include "cli/settings.h"
#include "platform/terminal.h"

int main(int argc, char **argv) {
  configure_output_streams();
  return run(argc, argv);
}
