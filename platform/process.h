// The process as the program finds it at start, made safe before anything is opened: closed
// standard streams, a file-size limit.
#ifndef KORVANE_PLATFORM_PROCESS_H
#define KORVANE_PLATFORM_PROCESS_H

// Makes sure that no file the program opens can take the place of a standard stream (a report
// line or a palette dump would be written into it), and that a write beyond a file-size limit
// fails like a write to a full disk instead of ending the program. Called first.
void prepare_process();

#endif
