// The numbers of Windows file formats: little-endian words and double words.
#ifndef KORVANE_ICON_LITTLE_ENDIAN_H
#define KORVANE_ICON_LITTLE_ENDIAN_H

#include <cstdint>

inline uint16_t u16_at(const uint8_t *bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

inline uint32_t u32_at(const uint8_t *bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

#endif
