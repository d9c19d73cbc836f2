#include "icon/program_icons.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <unordered_map>
#include <utility>

#include "icon/little_endian.h"

// An executable begins with "MZ"; the u32 at 0x3C is where its new header is:
//
// "NE", a 16-bit program or library (an .ICL file is one): the u16 at +0x24 is where the
// resource table is, from the NE header, and the u16 at +0x26 where the next table is (the
// same place: no resources). The resource table:
//   u16  alignment shift: a resource's offset and length count units of 1 << shift bytes
//   type blocks, up to a type of 0: u16 type (0x8000 | number), u16 count, u32 reserved, then
//   count entries of 12 bytes: u16 offset, u16 length, u16 flags, u16 id (0x8000 | number, or
//   where the name is from the table's start: a length byte and the characters), u32 unused
//
// "PE\0\0", a 32- or 64-bit one: the COFF header follows, with the u16 section count at +6 and
// the u16 size of the optional header at +20 (from the signature). The optional header, at +24,
// starts with its magic: 0x10B (the directory count at +92, the directories at +96) or 0x20B
// (at +108 and +112); directory 2 is the resources' RVA and size. The sections follow the
// optional header, 40 bytes each: u32 virtual address at +12, u32 raw size at +16, u32 raw
// position at +20. The resources are a tree of three levels (type, name, language) of
// directories: 16 bytes, u16 named entries at +12 and numbered ones at +14, then entries of 8
// bytes: u32 name (high bit: where the name is from the resources' start, a u16 length and
// UTF-16 characters; else a number) and u32 offset from the resources' start (high bit: of a
// directory; else of a data entry: u32 RVA and u32 size).
//
// An icon group's data, in both: u16 reserved, u16 type, u16 count, then count entries of 14
// bytes: u8 width, u8 height (0 means 256), u8 colours, u8 reserved, u16 planes, u16 bits,
// u32 size, u16 the number of the icon whose image it is.

namespace {

constexpr uint16_t kIconType = 3;
constexpr uint16_t kGroupType = 14;
constexpr uint16_t kCursorGroupType = 12;  // counted, not read
constexpr uint32_t kHighBit = 0x80000000U;
constexpr uint16_t kNeNumbered = 0x8000U;
constexpr int kMaxNeShift = 15;
constexpr size_t kGroupEntrySize = 14;
// A name longer than this cannot be part of a file's name: no more of it is read.
constexpr size_t kMaxNameCharacters = 256;

bool read_exactly(const ByteSource &bytes, uint64_t position, uint8_t *buffer, size_t size) {
  return bytes.read(bytes.holder, position, buffer, size) == size;
}

// One resource of a type, as the table stores it.
struct Resource {
  uint32_t number = 0;  // when it has no string name
  uint32_t name = 0;    // its string name, of Resources::names, when named
  bool named = false;
  bool found = false;  // where its data is could be worked out
  uint64_t position = 0;
  uint32_t size = 0;
};

struct Resources {
  bool readable = false;
  std::vector<Resource> icons;
  std::vector<Resource> groups;
  size_t cursor_groups = 0;
  // The string names, characters outside [A-Za-z0-9_-] as '_', each read once however many
  // resources name the place where it is stored.
  std::vector<std::string> names;
  std::unordered_map<uint64_t, uint32_t> name_places;
};

// The name stored at place, read by read_name the first time it is asked for.
template <typename Read>
uint32_t intern_name(Resources *found, uint64_t place, Read read_name) {
  const auto [at, added] =
      found->name_places.emplace(place, static_cast<uint32_t>(found->names.size()));
  if (added) {
    found->names.push_back(read_name());
  }
  return at->second;
}

char name_character(uint32_t character) {
  const bool kept = (character >= 'a' && character <= 'z') ||
                    (character >= 'A' && character <= 'Z') ||
                    (character >= '0' && character <= '9') || character == '_' || character == '-';
  return kept ? static_cast<char>(character) : '_';
}

// ---- NE ----

// A name of the NE table: a length byte and its characters, each a byte.
std::string ne_name(const ByteSource &bytes, uint64_t position) {
  uint8_t text[256];
  if (!read_exactly(bytes, position, text, 1) ||
      !read_exactly(bytes, position + 1, text + 1, text[0])) {
    return std::string(1, '_');
  }
  std::string name;
  for (size_t i = 1; i <= text[0]; ++i) {
    name += name_character(text[i]);
  }
  return name;
}

// The count entries of one type's block, from *at, which ends past them; false when the file
// ends first. Only icons and groups are kept, and cursor groups counted.
bool read_ne_type(const ByteSource &bytes, uint64_t table, unsigned shift, uint16_t kind,
                  unsigned count, uint64_t *at, Resources *found) {
  std::vector<Resource> *into = kind == (kNeNumbered | kIconType)    ? &found->icons
                                : kind == (kNeNumbered | kGroupType) ? &found->groups
                                                                     : nullptr;
  uint8_t entry[12];
  for (unsigned i = 0; i < count; ++i, *at += sizeof entry) {
    if (!read_exactly(bytes, *at, entry, sizeof entry)) {
      return false;
    }
    if (into == nullptr) {
      found->cursor_groups += kind == (kNeNumbered | kCursorGroupType) ? 1 : 0;
      continue;
    }
    Resource resource;
    const uint16_t id = u16_at(entry + 6);
    resource.named = (id & kNeNumbered) == 0;
    resource.number = id & ~kNeNumbered;
    if (resource.named) {
      resource.name = intern_name(found, table + id, [&] { return ne_name(bytes, table + id); });
    }
    resource.found = true;
    resource.position = uint64_t{u16_at(entry)} << shift;
    resource.size = static_cast<uint32_t>(uint64_t{u16_at(entry + 2)} << shift);
    into->push_back(resource);
  }
  return true;
}

void read_ne_resources(const ByteSource &bytes, uint64_t header, Resources *found) {
  uint8_t offsets[4];
  if (!read_exactly(bytes, header + 0x24, offsets, sizeof offsets)) {
    return;
  }
  found->readable = true;
  const uint64_t table = header + u16_at(offsets);
  uint8_t shift_bytes[2];
  if (u16_at(offsets) == u16_at(offsets + 2) || !read_exactly(bytes, table, shift_bytes, 2)) {
    return;  // no resources
  }
  const unsigned shift = u16_at(shift_bytes);
  if (shift > kMaxNeShift) {
    found->readable = false;
    return;
  }
  uint64_t at = table + 2;
  uint8_t type[8];
  while (read_exactly(bytes, at, type, sizeof type) && u16_at(type) != 0) {
    const uint16_t kind = u16_at(type);
    const unsigned count = u16_at(type + 2);
    at += sizeof type;
    if (!read_ne_type(bytes, table, shift, kind, count, &at, found)) {
      return;
    }
  }
}

// ---- PE ----

struct Section {
  uint32_t address = 0;
  uint32_t raw_size = 0;
  uint32_t raw_position = 0;
};

class PeImage {
 public:
  PeImage(const ByteSource &bytes, std::vector<Section> sections)
      : bytes_(bytes), sections_(std::move(sections)) {
    std::stable_sort(sections_.begin(), sections_.end(),
                     [](const Section &a, const Section &b) { return a.address < b.address; });
  }

  // Where the byte at rva is in the file: in the section that holds it on disk.
  bool file_position(uint64_t rva, uint64_t *position) const {
    auto after =
        std::upper_bound(sections_.begin(), sections_.end(), rva,
                         [](uint64_t value, const Section &s) { return value < s.address; });
    if (after == sections_.begin()) {
      return false;
    }
    const Section &section = *(after - 1);
    if (rva - section.address >= section.raw_size) {
      return false;
    }
    *position = uint64_t{section.raw_position} + (rva - section.address);
    return true;
  }

  bool read_at_rva(uint64_t rva, uint8_t *buffer, size_t size) const {
    uint64_t position = 0;
    return file_position(rva, &position) && read_exactly(bytes_, position, buffer, size);
  }

 private:
  const ByteSource &bytes_;
  std::vector<Section> sections_;
};

std::string pe_name(const PeImage &image, uint64_t rva) {
  uint8_t length[2];
  if (!image.read_at_rva(rva, length, sizeof length)) {
    return std::string(1, '_');
  }
  const size_t count = std::min<size_t>(u16_at(length), kMaxNameCharacters);
  std::vector<uint8_t> text(2 * count);
  if (count > 0 && !image.read_at_rva(rva + 2, text.data(), text.size())) {
    return std::string(1, '_');
  }
  std::string name;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t unit = u16_at(text.data() + 2 * i);
    // The second half of a surrogate pair belongs to the character its first half began.
    if (unit < 0xDC00 || unit > 0xDFFF) {
      name += name_character(unit);
    }
  }
  return name;
}

// A directory's entries, up to the first that the file does not hold, and at most most.
std::vector<std::pair<uint32_t, uint32_t>> pe_entries(const PeImage &image, uint64_t rva,
                                                      unsigned most = 0x20000) {
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  uint8_t directory[16];
  if (!image.read_at_rva(rva, directory, sizeof directory)) {
    return entries;
  }
  const unsigned count = std::min(unsigned{u16_at(directory + 12)} + u16_at(directory + 14), most);
  uint8_t entry[8];
  for (unsigned i = 0;
       i < count && image.read_at_rva(rva + 16 + 8 * uint64_t{i}, entry, sizeof entry); ++i) {
    entries.emplace_back(u32_at(entry), u32_at(entry + 4));
  }
  return entries;
}

// The resources of one type: each name's first language, where its data is.
void pe_type(const PeImage &image, uint64_t base, uint32_t directory, std::vector<Resource> *into,
             Resources *found) {
  for (const auto &[name, offset] : pe_entries(image, base + (directory & ~kHighBit))) {
    if ((offset & kHighBit) == 0) {
      continue;  // a name level without languages
    }
    Resource resource;
    resource.named = (name & kHighBit) != 0;
    resource.number = name;
    if (resource.named) {
      const uint64_t place = base + (name & ~kHighBit);
      resource.name = intern_name(found, place, [&] { return pe_name(image, place); });
    }
    // Of a resource stored in several languages, the first; many names may share one
    // directory of languages, so no more of it is read.
    const auto languages = pe_entries(image, base + (offset & ~kHighBit), 1);
    uint8_t data[8];
    if (!languages.empty() && (languages[0].second & kHighBit) == 0 &&
        image.read_at_rva(base + languages[0].second, data, sizeof data)) {
      resource.size = u32_at(data + 4);
      resource.found = image.file_position(u32_at(data), &resource.position);
    }
    into->push_back(resource);
  }
}

// The icons and groups of the root's first entry of each type, and the count of its cursor
// groups; a type listed again is not read again.
void read_pe_types(const PeImage &image, uint64_t base, Resources *found) {
  bool icons_read = false;
  bool groups_read = false;
  bool cursors_counted = false;
  for (const auto &[type, offset] : pe_entries(image, base)) {
    if ((offset & kHighBit) != 0 && type == kCursorGroupType && !cursors_counted) {
      found->cursor_groups = pe_entries(image, base + (offset & ~kHighBit)).size();
      cursors_counted = true;
    }
    if ((offset & kHighBit) == 0 || (type != kIconType && type != kGroupType)) {
      continue;
    }
    bool &read = type == kIconType ? icons_read : groups_read;
    if (!read) {
      pe_type(image, base, offset, type == kIconType ? &found->icons : &found->groups, found);
      read = true;
    }
  }
}

void read_pe_resources(const ByteSource &bytes, uint64_t header, Resources *found) {
  uint8_t coff[24];
  uint8_t optional[112 + 24];
  if (!read_exactly(bytes, header, coff, sizeof coff) ||
      !read_exactly(bytes, header + sizeof coff, optional, 2)) {
    return;
  }
  const uint16_t magic = u16_at(optional);
  if (magic != 0x10B && magic != 0x20B) {
    return;
  }
  const size_t counted = magic == 0x10B ? 92 : 108;
  const size_t optional_size = u16_at(coff + 20);
  if (optional_size < counted + 4 ||
      !read_exactly(bytes, header + sizeof coff, optional, counted + 4)) {
    return;
  }
  found->readable = true;
  if (u32_at(optional + counted) < 3 || optional_size < counted + 4 + 24 ||
      !read_exactly(bytes, header + sizeof coff, optional, counted + 4 + 24)) {
    return;  // no resource directory
  }
  const uint32_t base = u32_at(optional + counted + 4 + 16);
  if (base == 0) {
    return;
  }
  std::vector<Section> sections;
  const uint64_t table = header + sizeof coff + optional_size;
  uint8_t section[40];
  for (unsigned i = 0;
       i < u16_at(coff + 6) && read_exactly(bytes, table + 40 * uint64_t{i}, section, 40); ++i) {
    sections.push_back(Section{u32_at(section + 12), u32_at(section + 16), u32_at(section + 20)});
  }
  const PeImage image(bytes, std::move(sections));
  uint8_t root[16];
  if (!image.read_at_rva(base, root, sizeof root)) {
    found->readable = false;
    return;
  }
  read_pe_types(image, base, found);
}

// The icon of a number, the first the table stores with it.
const Resource *find_icon(const std::vector<const Resource *> &by_number, uint32_t number) {
  auto at = std::lower_bound(by_number.begin(), by_number.end(), number,
                             [](const Resource *r, uint32_t value) { return r->number < value; });
  return at != by_number.end() && (*at)->number == number ? *at : nullptr;
}

// The group data already read: each range's start, with its end and the group that read it.
// A group whose data starts inside one of them repeats that group, and no group reads entries
// from bytes that another has read, so the entries read are bounded by the file's bytes however
// the groups overlap.
using ReadRanges = std::map<uint64_t, std::pair<uint64_t, int>>;

// The group that read the byte at position, or -1.
int reading_group(const ReadRanges &ranges, uint64_t position) {
  const auto after = ranges.upper_bound(position);
  if (after == ranges.begin()) {
    return -1;
  }
  const auto &range = std::prev(after)->second;
  return position < range.first ? range.second : -1;
}

// How many entries the group's data holds before another group's bytes or its end.
uint64_t entries_to_read(const ReadRanges &ranges, const Resource &group, uint16_t count) {
  const auto next = ranges.upper_bound(group.position);
  const uint64_t room = next == ranges.end() ? group.size : next->first - group.position;
  const uint64_t own = std::min<uint64_t>(room, group.size);
  return own < 6 ? 0 : std::min<uint64_t>(count, (own - 6) / kGroupEntrySize);
}

// The group's icons; a group whose data the file does not hold adds to unread, and one whose
// data begins in an earlier group's says which.
IconGroup read_group(const ByteSource &bytes, const Resource &group, const Resources &found,
                     const std::vector<const Resource *> &by_number, ReadRanges *ranges, int place,
                     size_t *unread) {
  IconGroup read;
  uint8_t header[6];
  if (!group.found || group.size < sizeof header ||
      !read_exactly(bytes, group.position, header, sizeof header)) {
    ++*unread;
    return read;
  }
  read.repeats = reading_group(*ranges, group.position);
  if (read.repeats >= 0) {
    return read;
  }
  read.name = group.named ? found.names[group.name] : std::to_string(group.number);
  const uint64_t count = entries_to_read(*ranges, group, u16_at(header + 4));
  uint8_t entry[kGroupEntrySize];
  uint64_t i = 0;
  for (; i < count; ++i) {
    if (!read_exactly(bytes, group.position + sizeof header + kGroupEntrySize * i, entry,
                      sizeof entry)) {
      break;
    }
    GroupIcon icon;
    icon.width = entry_side(entry[0]);
    icon.height = entry_side(entry[1]);
    const Resource *image = find_icon(by_number, u16_at(entry + 12));
    if (image != nullptr && image->found) {
      icon.found = true;
      icon.position = image->position;
      icon.size = image->size;
    }
    read.icons.push_back(icon);
  }
  (*ranges)[group.position] = {group.position + sizeof header + kGroupEntrySize * i, place};
  return read;
}

size_t read_window(const void *holder, uint64_t position, uint8_t *buffer, size_t size) {
  const auto *window = static_cast<const ByteWindow *>(holder);
  if (position >= window->size) {
    return 0;
  }
  const uint64_t left = window->size - position;
  const size_t wanted = left < size ? static_cast<size_t>(left) : size;
  return window->whole.read(window->whole.holder, window->start + position, buffer, wanted);
}

}  // namespace

ProgramIcons read_program_icons(const ByteSource &bytes) {
  ProgramIcons program;
  uint8_t mz[64];
  uint8_t signature[4];
  if (!read_exactly(bytes, 0, mz, sizeof mz) || mz[0] != 'M' || mz[1] != 'Z') {
    return program;
  }
  const uint32_t header = u32_at(mz + 0x3C);
  const size_t got = bytes.read(bytes.holder, header, signature, sizeof signature);
  Resources found;
  if (got >= 2 && signature[0] == 'N' && signature[1] == 'E') {
    read_ne_resources(bytes, header, &found);
  } else if (got == sizeof signature && std::memcmp(signature, "PE\0\0", 4) == 0) {
    read_pe_resources(bytes, header, &found);
  } else {
    return program;
  }
  program.kind = found.readable ? ProgramKind::kProgram : ProgramKind::kUnreadable;
  program.cursor_groups = found.cursor_groups;
  std::vector<const Resource *> by_number;
  for (const Resource &icon : found.icons) {
    if (!icon.named) {
      by_number.push_back(&icon);
    }
  }
  std::stable_sort(by_number.begin(), by_number.end(),
                   [](const Resource *a, const Resource *b) { return a->number < b->number; });
  size_t unread = 0;
  ReadRanges ranges;
  for (const Resource &group : found.groups) {
    const int place = static_cast<int>(program.groups.size());
    program.groups.push_back(read_group(bytes, group, found, by_number, &ranges, place, &unread));
  }
  // Groups there are, but the file holds none of them where the table says.
  if (!found.groups.empty() && unread == found.groups.size()) {
    program.kind = ProgramKind::kUnreadable;
  }
  return program;
}

ByteSource window_source(const ByteWindow *window) {
  return ByteSource{read_window, window};
}

bool read_group_image(IconStream *icon, const GroupIcon &listed, IconImage *image,
                      ImageEntry *entry, bool palette_images) {
  *entry = ImageEntry{};
  entry->width = listed.width;
  entry->height = listed.height;
  if (!listed.found) {
    return false;
  }
  return read_image_at(icon, 0, image, entry, palette_images);
}
