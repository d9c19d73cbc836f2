#include "platform/process.h"

// Windows hands no closed standard stream's number to the next file opened (a closed one is a
// null handle, and writes to it fail), and has no signal for a file-size limit: nothing to do.
void prepare_process() {}
