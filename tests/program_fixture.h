// Builds Windows programs of both kinds around icon resources, as the formats lay them out:
// a 16-bit NE file and a 64-bit PE file with one resource section, and their icon groups.
#ifndef KORVANE_TESTS_PROGRAM_FIXTURE_H
#define KORVANE_TESTS_PROGRAM_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "tests/icon_fixture.h"

// A resource: a number, or a string name when name is not empty, and its bytes.
struct ResourceFixture {
  uint16_t number = 0;
  std::string name;
  std::vector<uint8_t> data;
};

// The programs' icons and groups: each icon's data is an image as an icon file holds it, and
// each group lists icons by number.
struct ProgramFixture {
  std::vector<ResourceFixture> icons;
  std::vector<ResourceFixture> groups;
  std::vector<ResourceFixture> cursor_groups;  // their bytes are not read
  int ne_shift = 4;                            // the NE table's alignment shift
  bool pe32 = false;  // a 32-bit PE (PE32) rather than a 64-bit one (PE32+)
};

// An image's bytes as an icon resource holds them: the bitmap header, palette and rows.
std::vector<uint8_t> image_resource(const ImageFixture &image);

// A group's data listing the icons of these numbers, each with the size of its image.
std::vector<uint8_t> group_resource(const std::vector<std::pair<ImageFixture, uint16_t>> &icons);

// The whole file, NE or PE.
std::vector<uint8_t> ne_bytes(const ProgramFixture &program);
std::vector<uint8_t> pe_bytes(const ProgramFixture &program);

// An NE program of one icon and groups groups whose table entries all lead to the first
// group's data, which lists that icon listed times: the product of two counts in a few bytes.
std::vector<uint8_t> ne_shared_groups_bytes(const ImageFixture &image, size_t groups,
                                            size_t listed);

// A PE program of one icon and named + numbered groups whose entries all lead to one language
// directory, and the named ones to one name: a directory of 8-byte entries, each a group. Its
// root lists the groups' type listings times, each time with that directory.
std::vector<uint8_t> pe_shared_names_bytes(const ImageFixture &image, uint16_t named,
                                           uint16_t numbered, const std::string &name,
                                           uint16_t listings = 1);

// Field offsets of the files these write, for spoiling one at a time.
namespace program_field {
constexpr size_t kNewHeader = 0x3C;
constexpr size_t kNeHeader = 64;
constexpr size_t kNeTable = 128;  // the NE resource table, its alignment shift first
constexpr size_t kPeHeader = 64;
constexpr size_t kPeSections = kPeHeader + 24 + 240;  // of a PE32+
constexpr size_t kPeResources = 0x400;                // the resource section; its address is 0x1000
}  // namespace program_field

#endif
