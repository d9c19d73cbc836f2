// Any bytes as a program or library: its icon groups read, and the images of the first of
// their icons read row by row from within their resources. No table may make the reader keep
// more groups or icons than the bytes could hold, however many groups share one group's data.
#include <cstdint>
#include <cstdlib>

#include "icon/icon_reader.h"
#include "icon/program_icons.h"

namespace {

// The images looked at, at most, so that an input naming one 256-pixel image many times stays
// quick to run.
constexpr int kImagesRead = 16;

void read_rows(const MemoryBytes &bytes, const GroupIcon &listed) {
  ByteWindow window{memory_source(&bytes), listed.position, listed.size};
  IconStream icon;
  icon.bytes = window_source(&window);
  IconImage image;
  ImageEntry entry;
  if (!read_group_image(&icon, listed, &image, &entry)) {
    return;
  }
  if (image.width < 1 || image.width > kMaxImageSide || image.height < 1 ||
      image.height > kMaxImageSide) {
    std::abort();
  }
  uint8_t colour[kColourRowBytes];
  uint8_t mask[kMaskRowBytes];
  for (int row = 0; row < image.height && read_icon_row(&icon, image, row, true, colour, mask);
       ++row) {
  }
}

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer calls it by this name
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const MemoryBytes bytes = {data, size};
  const ProgramIcons program = read_program_icons(memory_source(&bytes));
  if (program.kind == ProgramKind::kNone && !program.groups.empty()) {
    std::abort();
  }
  // Every group takes 8 bytes of a table at least, every icon of one 14 of its data.
  if (program.groups.size() > size / 8) {
    std::abort();
  }
  // Groups may share data, but no entry is read twice: all the groups' icons together take 14
  // bytes each.
  size_t icons = 0;
  for (const IconGroup &group : program.groups) {
    icons += group.icons.size();
  }
  if (icons > size / 14) {
    std::abort();
  }
  int read = 0;
  for (const IconGroup &group : program.groups) {
    for (const GroupIcon &listed : group.icons) {
      if (read++ < kImagesRead) {
        read_rows(bytes, listed);
      }
    }
  }
  return 0;
}
