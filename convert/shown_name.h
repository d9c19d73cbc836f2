// File names as the report lines show them. A name comes from outside (an archive, a
// download) and must not be able to drive the terminal it is shown on.
#ifndef KORVANE_CONVERT_SHOWN_NAME_H
#define KORVANE_CONVERT_SHOWN_NAME_H

#include <string>
#include <string_view>

// The name with each control character written as "?": the bytes 0x00 to 0x1F and 0x7F, the
// C1 controls U+0080 to U+009F in UTF-8, and a byte 0x80 to 0x9F that is not part of a UTF-8
// character (a C1 control to a terminal that takes 8-bit controls). All else is kept.
std::string terminal_safe(std::string_view name);

// The name as a report line on standard output shows it: as it is when that is a file or a
// pipe, so that logs keep the real names, and terminal_safe, kept in *storage, when it is a
// terminal.
const char *shown_name(const char *name, std::string *storage);

#endif
