/*
 * Builds in memory the bytes of small Windows programs, 16-bit NE or 32- and 64-bit PE, holding
 * the icons, icon groups and cursor groups that a test asks for. An image or group resource is cut
 * from the bytes of an icon file. For NE, the resource table is built twice, first to learn its
 * length and then with the real positions; for PE, the resource section is built whole and then
 * wrapped in headers. Two further builders let many directory entries lead to the same data, so
 * that a small file lists far more than it stores.
 */
#include "tests/program_fixture.h"

#include <tuple>

namespace {

// The address the single section is loaded at. Only data entries use it: data at 0x200 in the
// section is written as 0x1200, while directories and names are given by their plain offset in the
// section.
constexpr uint32_t kSectionAddress = 0x1000;
// In the first word of a PE directory entry this bit marks the offset of a name instead of a
// number; in the second, a further directory instead of a data entry.
constexpr uint32_t kHighBit = 0x80000000U;

// Overwrites in place and lengthens the vector where the data reaches past its end; a gap before
// the data is filled with zeros, which the alignment of resources relies on.
void put_u8s(std::vector<uint8_t> &bytes, size_t at, const std::vector<uint8_t> &data) {
  if (bytes.size() < at + data.size()) {
    bytes.resize(at + data.size(), 0);
  }
  std::copy(data.begin(), data.end(), bytes.begin() + static_cast<long>(at));
}

void grow(std::vector<uint8_t> &bytes, size_t size) {
  if (bytes.size() < size) {
    bytes.resize(size, 0);
  }
}

std::vector<uint8_t> mz_header(uint32_t new_header) {
  std::vector<uint8_t> bytes(64, 0);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  put_u32(bytes, program_field::kNewHeader, new_header);
  return bytes;
}

// ---- NE ----

struct NeType {
  // As the NE table stores it, with the high bit set for a type given by number: 0x8003 is type 3,
  // icons.
  uint16_t type;
  // Borrowed from the fixture, which must outlive this entry.
  const std::vector<ResourceFixture> *resources;
};

// Positions hold one file offset for each resource, in the order of the types and their resources.
// Their values do not affect the table's length, so a call with zeros measures it. Each must be a
// multiple of 1 << shift, since the lower bits are shifted away.
std::vector<uint8_t> ne_table(const std::vector<NeType> &types, int shift,
                              const std::vector<size_t> &positions) {
  // The shift and the zero type that ends the list take two bytes each, a type 8 and a resource
  // 12: one type of two resources gives 4 + 8 + 24 = 36. The names are appended from there.
  size_t size = 2 + 2;
  for (const NeType &type : types) {
    size += 8 + 12 * type.resources->size();
  }
  std::vector<uint8_t> table(size, 0);
  put_u16(table, 0, static_cast<uint16_t>(shift));
  size_t at = 2;
  size_t index = 0;
  for (const NeType &type : types) {
    put_u16(table, at, type.type);
    put_u16(table, at + 2, static_cast<uint16_t>(type.resources->size()));
    at += 8;
    for (const ResourceFixture &resource : *type.resources) {
      const size_t unit = size_t{1} << shift;
      put_u16(table, at, static_cast<uint16_t>(positions[index++] >> shift));
      // Lengths count in units, rounded up: with a shift of 4, 20 bytes become (20 + 15) / 16 = 2
      // units, so a reader gets 32 bytes.
      put_u16(table, at + 2, static_cast<uint16_t>((resource.data.size() + unit - 1) / unit));
      put_u16(table, at + 4, 0x1C30);
      if (resource.name.empty()) {
        put_u16(table, at + 6, static_cast<uint16_t>(0x8000 | resource.number));
      } else {
        // The name's offset from the table's start, taken before its length byte is appended. One
        // byte holds the length, so a name has at most 255 characters.
        put_u16(table, at + 6, static_cast<uint16_t>(table.size()));
        table.push_back(static_cast<uint8_t>(resource.name.size()));
        table.insert(table.end(), resource.name.begin(), resource.name.end());
      }
      at += 12;
    }
  }
  table.push_back(0);  // the names end with an empty one
  return table;
}

// ---- PE ----

struct PeType {
  uint32_t type;
  const std::vector<ResourceFixture> *resources;
};

// Writes only the directory's two counts; pe_section fills the entries in the order of the items.
// The format wants named entries ahead of numbered ones, and nothing here sorts them.
void pe_directory(std::vector<uint8_t> &section, size_t at,
                  const std::vector<ResourceFixture> &items) {
  uint16_t named = 0;
  for (const ResourceFixture &item : items) {
    named = static_cast<uint16_t>(named + (item.name.empty() ? 0 : 1));
  }
  grow(section, at + 16);
  put_u16(section, at + 12, named);
  put_u16(section, at + 14, static_cast<uint16_t>(items.size() - named));
}

std::vector<uint8_t> pe_section(const std::vector<PeType> &types) {
  std::vector<uint8_t> section;
  // The root, then each type's directory, then for each resource a directory of one language
  // and its data entry, then the names, then the data.
  size_t at = 16 + 8 * types.size();
  grow(section, at);
  put_u16(section, 14, static_cast<uint16_t>(types.size()));
  std::vector<size_t> type_at;
  for (size_t t = 0; t < types.size(); ++t) {
    // Kept for the second pass, which can fill the entries only once it knows where each
    // resource's own directory lands. With types of 1 and 2 resources the root ends at 32, the
    // directories stand at 32 and 56, and the first language directory at 88.
    type_at.push_back(at);
    put_u32(section, 16 + 8 * t, types[t].type);
    put_u32(section, 16 + 8 * t + 4, static_cast<uint32_t>(kHighBit | at));
    pe_directory(section, at, *types[t].resources);
    at += 16 + 8 * types[t].resources->size();
  }
  grow(section, at);
  for (size_t t = 0; t < types.size(); ++t) {
    const auto &resources = *types[t].resources;
    // Each resource's language directory, name and data are appended together, before those of the
    // next one.
    for (size_t r = 0; r < resources.size(); ++r) {
      const size_t entry = type_at[t] + 16 + 8 * r;
      const size_t languages = section.size();
      put_u32(section, entry + 4, static_cast<uint32_t>(kHighBit | languages));
      // A directory header, its one entry and the data entry: 40 bytes.
      grow(section, languages + 16 + 8 + 16);
      put_u16(section, languages + 14, 1);
      put_u32(section, languages + 16, 0x409);
      // Without the high bit, so this leads to the data entry just behind the directory.
      put_u32(section, languages + 20, static_cast<uint32_t>(languages + 24));
      const ResourceFixture &resource = resources[r];
      if (resource.name.empty()) {
        put_u32(section, entry, resource.number);
      } else {
        const size_t name = section.size();
        put_u32(section, entry, static_cast<uint32_t>(kHighBit | name));
        grow(section, name + 2 + 2 * resource.name.size());
        put_u16(section, name, static_cast<uint16_t>(resource.name.size()));
        for (size_t i = 0; i < resource.name.size(); ++i) {
          // Each byte becomes one 16-bit unit, which is the right character only for ASCII and
          // Latin-1.
          put_u16(section, name + 2 + 2 * i, static_cast<uint8_t>(resource.name[i]));
        }
      }
      // Rounded up to a multiple of four: a section of 130 bytes puts the data at 132.
      const size_t data = (section.size() + 3) / 4 * 4;
      put_u8s(section, data, resource.data);
      put_u32(section, languages + 24, static_cast<uint32_t>(kSectionAddress + data));
      put_u32(section, languages + 28, static_cast<uint32_t>(resource.data.size()));
    }
  }
  return section;
}

// PE32+ (64 bits): an optional header of 240 bytes, the directory count at +108 and the
// directories at +112; PE32 (32 bits): 224 bytes, at +92 and +96. One section, the resources.
std::vector<uint8_t> pe_around(const std::vector<uint8_t> &section, bool pe32) {
  std::vector<uint8_t> bytes = mz_header(program_field::kPeHeader);
  const size_t coff = program_field::kPeHeader;
  const size_t optional_size = pe32 ? 224 : 240;
  const size_t counted = pe32 ? 92 : 108;
  // The signature's 4 bytes and the COFF header's 20 come before the optional header, and the
  // section table follows it.
  const size_t table = coff + 24 + optional_size;
  grow(bytes, table + 40);
  bytes[coff] = 'P';
  bytes[coff + 1] = 'E';
  put_u16(bytes, coff + 4, pe32 ? 0x14C : 0x8664);
  put_u16(bytes, coff + 6, 1);
  put_u16(bytes, coff + 20, static_cast<uint16_t>(optional_size));
  put_u16(bytes, coff + 22, 0x2022);
  const size_t optional = coff + 24;
  put_u16(bytes, optional, pe32 ? 0x10B : 0x20B);
  put_u32(bytes, optional + counted, 16);
  // The third directory is the resources': past the 4-byte count and two directories of 8 bytes.
  // In PE32+ that is 108 + 4 + 16 = 128.
  put_u32(bytes, optional + counted + 4 + 16, kSectionAddress);
  put_u32(bytes, optional + counted + 4 + 20, static_cast<uint32_t>(section.size()));
  const char name[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
  std::copy(name, name + 8, bytes.begin() + static_cast<long>(table));
  put_u32(bytes, table + 8, static_cast<uint32_t>(section.size()));
  put_u32(bytes, table + 12, kSectionAddress);
  put_u32(bytes, table + 16, static_cast<uint32_t>(section.size()));
  // The file position differs from the section's address, so a reader has to map one to the other.
  // It must lie at or past the end of the section header, or the section would overwrite the
  // headers.
  put_u32(bytes, table + 20, program_field::kPeResources);
  put_u8s(bytes, program_field::kPeResources, section);
  return bytes;
}

// A directory entry: its name (a number, or kHighBit and a name's place) and what it leads to.
void pe_entry(std::vector<uint8_t> &section, size_t at, uint32_t name, size_t to) {
  put_u32(section, at, name);
  put_u32(section, at + 4, static_cast<uint32_t>(to));
}

}  // namespace

// Drops the 6-byte file header and the one 16-byte directory entry, leaving the image as a program
// stores it.
std::vector<uint8_t> image_resource(const ImageFixture &image) {
  const std::vector<uint8_t> file = icon_file_bytes({image});
  return std::vector<uint8_t>(file.begin() + 22, file.end());
}

// Each entry has 14 bytes, 12 from the icon file and 2 for the number. No icons give a bare header
// with a count of zero.
std::vector<uint8_t> group_resource(const std::vector<std::pair<ImageFixture, uint16_t>> &icons) {
  std::vector<uint8_t> bytes(6, 0);
  put_u16(bytes, 2, 1);
  put_u16(bytes, 4, static_cast<uint16_t>(icons.size()));
  for (const auto &[image, number] : icons) {
    // An icon file's directory entry up to its image's position, then the icon's number.
    const std::vector<uint8_t> file = icon_file_bytes({image});
    bytes.insert(bytes.end(), file.begin() + 6, file.begin() + 18);
    bytes.push_back(static_cast<uint8_t>(number & 0xFF));
    bytes.push_back(static_cast<uint8_t>(number >> 8));
  }
  return bytes;
}

std::vector<uint8_t> ne_bytes(const ProgramFixture &program) {
  std::vector<NeType> types = {{0x8003, &program.icons}, {0x800E, &program.groups}};
  if (!program.cursor_groups.empty()) {
    types.push_back({0x800C, &program.cursor_groups});
  }
  std::vector<size_t> positions(
      program.icons.size() + program.groups.size() + program.cursor_groups.size(), 0);
  const std::vector<uint8_t> sized = ne_table(types, program.ne_shift, positions);
  const size_t unit = size_t{1} << program.ne_shift;
  // The first unit boundary behind the table. Each resource then takes whole units, so every
  // position survives the shift exactly.
  size_t at = (program_field::kNeTable + sized.size() + unit - 1) / unit * unit;
  size_t index = 0;
  for (const NeType &type : types) {
    for (const ResourceFixture &resource : *type.resources) {
      positions[index++] = at;
      at += (resource.data.size() + unit - 1) / unit * unit;
    }
  }
  std::vector<uint8_t> bytes = mz_header(program_field::kNeHeader);
  grow(bytes, program_field::kNeHeader + 64);
  bytes[program_field::kNeHeader] = 'N';
  bytes[program_field::kNeHeader + 1] = 'E';
  const std::vector<uint8_t> table = ne_table(types, program.ne_shift, positions);
  put_u16(bytes, program_field::kNeHeader + 0x24,
          program_field::kNeTable - program_field::kNeHeader);
  // The next table's offset, set to where the resource table and its names end.
  put_u16(bytes, program_field::kNeHeader + 0x26,
          static_cast<uint16_t>(program_field::kNeTable + table.size() - program_field::kNeHeader));
  put_u8s(bytes, program_field::kNeTable, table);
  index = 0;
  for (const NeType &type : types) {
    for (const ResourceFixture &resource : *type.resources) {
      put_u8s(bytes, positions[index++], resource.data);
    }
  }
  grow(bytes, at);  // the last resource padded to its length, as the table gives it
  return bytes;
}

std::vector<uint8_t> pe_bytes(const ProgramFixture &program) {
  std::vector<PeType> types = {{3, &program.icons}, {14, &program.groups}};
  if (!program.cursor_groups.empty()) {
    types.push_back({12, &program.cursor_groups});
  }
  return pe_around(pe_section(types), program.pe32);
}

// All the groups' entries lead to one language directory and so to one group; the named ones share
// one string too, and each listing repeats the whole groups' directory in the root. With 2 named,
// 3 numbered and 4 listings, a reader meets 20 groups. Listings must stay below 65535, as the
// root's 16-bit count is one higher.
std::vector<uint8_t> pe_shared_names_bytes(const ImageFixture &image, uint16_t named,
                                           uint16_t numbered, const std::string &name,
                                           uint16_t listings) {
  const std::vector<uint8_t> icon = image_resource(image);
  const std::vector<uint8_t> group = group_resource({{image, 1}});
  // The root and its types; the icons' directory of one; the groups' directory; one language
  // directory and data entry for each of the two; the name; the data.
  const size_t icons = 16 + 8 * (size_t{listings} + 1);
  const size_t groups = icons + 24;
  const size_t icon_language = groups + 16 + 8 * (size_t{named} + numbered);
  const size_t group_language = icon_language + 40;
  const size_t name_at = group_language + 40;
  const size_t icon_data = (name_at + 2 + 2 * name.size() + 3) / 4 * 4;
  const size_t group_data = (icon_data + icon.size() + 3) / 4 * 4;
  std::vector<uint8_t> section(group_data, 0);
  put_u8s(section, group_data, group);
  put_u8s(section, icon_data, icon);
  put_u16(section, 14, static_cast<uint16_t>(listings + 1));
  pe_entry(section, 16, 3, kHighBit | icons);
  for (size_t i = 0; i < listings; ++i) {
    pe_entry(section, 24 + 8 * i, 14, kHighBit | groups);
  }
  put_u16(section, icons + 14, 1);
  pe_entry(section, icons + 16, 1, kHighBit | icon_language);
  put_u16(section, groups + 12, named);
  put_u16(section, groups + 14, numbered);
  for (size_t i = 0; i < size_t{named} + numbered; ++i) {
    // Numbers start at 1 after the named entries: with 2 named, entry 2 gets number 1.
    const uint32_t entry_name = i < named ? kHighBit | static_cast<uint32_t>(name_at)
                                          : static_cast<uint32_t>(i - named + 1);
    pe_entry(section, groups + 16 + 8 * i, entry_name, kHighBit | group_language);
  }
  for (const auto &[language, data, size] :
       {std::tuple{icon_language, icon_data, icon.size()},
        std::tuple{group_language, group_data, group.size()}}) {
    put_u16(section, language + 14, 1);
    pe_entry(section, language + 16, 0x409, language + 24);
    put_u32(section, language + 24, static_cast<uint32_t>(kSectionAddress + data));
    put_u32(section, language + 28, static_cast<uint32_t>(size));
  }
  put_u16(section, name_at, static_cast<uint16_t>(name.size()));
  for (size_t i = 0; i < name.size(); ++i) {
    put_u16(section, name_at + 2 + 2 * i, static_cast<uint8_t>(name[i]));
  }
  return pe_around(section, false);
}

// Only the first group lists the image, as often as asked; the others are built empty to get table
// entries of their own, which are then pointed at the first one's data.
std::vector<uint8_t> ne_shared_groups_bytes(const ImageFixture &image, size_t groups,
                                            size_t listed) {
  ProgramFixture program;
  program.icons = {{1, "", image_resource(image)}};
  program.groups = {
      {1, "", group_resource(std::vector<std::pair<ImageFixture, uint16_t>>(listed, {image, 1}))}};
  for (size_t i = 1; i < groups; ++i) {
    program.groups.push_back({static_cast<uint16_t>(i + 1), "", group_resource({})});
  }
  std::vector<uint8_t> bytes = ne_bytes(program);
  // The groups' entries follow the shift, the icons' block of one entry and their own block's
  // 8 bytes; each takes the first's offset and length.
  const size_t first = program_field::kNeTable + 2 + 8 + 12 + 8;
  for (size_t i = 1; i < groups; ++i) {
    // Only the offset and length are copied, 4 of the entry's 12 bytes, so each group keeps its
    // own number.
    std::copy(bytes.begin() + static_cast<long>(first),
              bytes.begin() + static_cast<long>(first + 4),
              bytes.begin() + static_cast<long>(first + 12 * i));
  }
  return bytes;
}
