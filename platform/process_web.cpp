#include "platform/process.h"

// A web page's worker has no standard stream that a file could take the place of, and no
// file-size limit or signal to meet.
void prepare_process() {}
