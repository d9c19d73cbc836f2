// The GIF's name for an icon: the icon's own directory and base name, with ".GIF".
#ifndef KORVANE_CONVERT_OUTPUT_NAME_H
#define KORVANE_CONVERT_OUTPUT_NAME_H

#include <cstddef>
#include <cstdint>
#include <string>

// How much of the icon's base name the GIF's name keeps, in characters: the first 8, or all
// of it when the 8 are taken by a GIF of another icon.
constexpr size_t kShortBaseName = 8;
constexpr size_t kWholeBaseName = SIZE_MAX;

// The GIF's name for an icon: same drive and directory, the base name cut to base_characters,
// then ending (an image's, with -a), the extension replaced by ".GIF".
std::string output_name(const char *input, size_t base_characters,
                        const std::string &ending = std::string());

#endif
