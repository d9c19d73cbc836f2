#ifndef KORVANE_CONVERT_OUTPUT_NAME_H
#define KORVANE_CONVERT_OUTPUT_NAME_H

#include <string>

// The GIF's name for an icon: same drive and directory, the base name cut to 8 characters,
// the extension replaced by ".GIF".
std::string output_name(const char *input);

#endif
