/*
 * Builds the words used for a file's images: endings that keep the names of several GIFs from one
 * file apart, and reasons for refusing a file or an image. An ending starts from the image's size
 * and gains a colour count or a place when the size alone does not tell images apart. group_ending
 * puts a group's name before such an ending and checks it against a set that the caller carries
 * from call to call. For refusals, list_image gathers entries one by one and images_reason joins
 * them into one phrase.
 */
#include "convert/image_names.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kListedImages = 8;

std::string size_text(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::string colours_text(int bits) {
  if (bits >= 1 && bits <= 8) {
    // The shift turns bits into a count: 1 gives 2 colours, 4 gives 16, 8 gives 256.
    return std::to_string(1 << bits) + " colours";
  }
  return bits > 8 ? "true colour" : "of no colour depth";
}

// What is wrong with a bitmap of 16 colours, as its read found it.
std::string fault_text(const ImageEntry &entry) {
  const std::string bitmap = ", its bitmap " + size_text(entry.bitmap_width, entry.bitmap_height);
  switch (entry.fault) {
    case ImageFault::kPaletteCut:
      return ", its palette cut short";
    case ImageFault::kTooLarge:
      return bitmap + " over " + std::to_string(kMaxImageSide) + " a side";
    case ImageFault::kNoSize:
      return bitmap + " without rows";
    case ImageFault::kNone:
      break;
  }
  // No fault is recorded, yet the depth is marked convertible; without these words the text would
  // name that depth and give no reason.
  return entry.convertible_depth ? " of another kind" : "";
}

std::string entry_text(const ImageEntry &entry) {
  const std::string size = size_text(entry.width, entry.height);
  switch (entry.kind) {
    case ImageKind::kPng:
      return size + " PNG";
    case ImageKind::kUnreadable:
      return size + " not readable";
    case ImageKind::kOtherBitmap:
      return size + " " + colours_text(entry.bits) + fault_text(entry);
    case ImageKind::kSixteenColours:
      break;
    case ImageKind::kPaletteBitmap:
      return size + " " + colours_text(entry.bits);
  }
  return size + " 16 colours";
}

// "-W" for a square image, "-WxH" otherwise.
std::string size_ending(const IconImage &image) {
  return "-" + (image.width == image.height ? std::to_string(image.width)
                                            : size_text(image.width, image.height));
}

uint32_t big_endian_u32(const uint8_t *bytes) {
  // Each byte is widened before its shift: as a plain int, a first byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

// Names that differ only in ASCII case are one name on Windows' file systems: a file's
// endings are compared so in every build, so that every system gives the same names.
std::string ascii_lower(std::string text) {
  for (char &c : text) {
    // Only A to Z change, whatever the locale, so the bytes of a UTF-8 character beyond ASCII pass
    // through unaltered.
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

}  // namespace

std::vector<std::string> image_endings(const std::vector<FoundImage> &images) {
  std::vector<std::string> endings;
  if (images.size() == 1) {
    endings.emplace_back();
    return endings;
  }
  for (const FoundImage &found : images) {
    std::string ending = size_ending(found.image);
    if (std::find(endings.begin(), endings.end(), ending) != endings.end()) {
      // The number is the place in the directory, not a running count: 32x32, 16x16 and 32x32 at
      // indexes 0, 1 and 2 give -32, -16 and -32-3.
      ending += again_ending(found);
    }
    endings.push_back(ending);
  }
  return endings;
}

std::vector<std::string> file_endings(const std::vector<FoundImage> &images) {
  std::vector<FoundImage> sixteen;
  std::vector<size_t> at;
  for (size_t i = 0; i < images.size(); ++i) {
    if (images[i].image.bits == 4) {
      sixteen.push_back(images[i]);
      at.push_back(i);
    }
  }
  if (sixteen.size() == images.size()) {
    return image_endings(images);
  }
  std::vector<std::string> endings(images.size());
  std::set<std::string> taken;
  // The 16-colour images are named first and by themselves, so the others cannot change their
  // endings; at leads each ending back to its image's slot.
  const std::vector<std::string> named = image_endings(sixteen);
  for (size_t k = 0; k < named.size(); ++k) {
    endings[at[k]] = named[k];
    taken.insert(ascii_lower(named[k]));
  }
  // The size test leaves a file's only image with its empty ending.
  for (size_t i = 0; i < images.size() && images.size() > 1; ++i) {
    const IconImage &image = images[i].image;
    if (image.bits == 4) {
      continue;
    }
    std::string ending = size_ending(image) + "-" + std::to_string(1 << image.bits) + "c";
    // With a 16-colour image at index 0 and 256-colour ones at 1 and 2, all 32x32, the endings are
    // empty, -32-256c and -32-256c-3.
    if (taken.count(ascii_lower(ending)) != 0) {
      ending += again_ending(images[i]);
    }
    taken.insert(ascii_lower(ending));
    endings[i] = ending;
  }
  return endings;
}

std::string again_ending(const FoundImage &image) {
  return "-" + std::to_string(image.index + 1);
}

void list_image(const ImageEntry &entry, ImageList *list) {
  if (list->listed.size() < kListedImages) {
    list->listed.push_back(entry_text(entry));
  }
  // Entries past the eight kept are counted too, so a list of ten ends in ", and 2 more".
  ++list->count;
}

std::string images_reason(const ImageList &list) {
  if (list.count == 0) {
    return "no images";
  }
  std::string text = std::to_string(list.count) + (list.count == 1 ? " image: " : " images: ");
  for (size_t i = 0; i < list.listed.size(); ++i) {
    text += (i > 0 ? ", " : "") + list.listed[i];
  }
  if (list.count > list.listed.size()) {
    text += ", and " + std::to_string(list.count - list.listed.size()) + " more";
  }
  return text;
}

std::string not_an_icon_reason(const uint8_t *start, size_t got, bool palette_images) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // A PNG's first chunk has the width at byte 16 and the height at byte 20, so 24 bytes must have
  // been read.
  if (got >= 24 && std::memcmp(start, kPng, sizeof kPng) == 0) {
    return "a PNG image, " + std::to_string(big_endian_u32(start + 16)) + "x" +
           std::to_string(big_endian_u32(start + 20));
  }
  if (palette_images && got >= 12 && std::memcmp(start, "RIFF", 4) == 0 &&
      std::memcmp(start + 8, "ACON", 4) == 0) {
    return "an animated cursor, which is not read";
  }
  return palette_images ? "not a Windows icon or cursor file" : "not a Windows icon file";
}

std::string rows_reason(const IconImage &image, size_t got) {
  return "the " + size_text(image.width, image.height) +
         " image's rows end early: " + std::to_string(got) + " of " +
         std::to_string(row_area_size(image)) + " bytes";
}

std::string group_ending(const std::string &group, const std::string &image_ending, size_t place,
                         std::set<std::string> *taken) {
  std::string ending = "-" + group + image_ending;
  // The loop ends because each pass lengthens the ending and the set is finite. At place 2, a
  // taken -A-32 becomes -A-32-3, then -A-32-3-3 if that is taken too.
  while (taken->count(ascii_lower(ending)) != 0) {
    ending += "-" + std::to_string(place + 1);
  }
  taken->insert(ascii_lower(ending));
  return ending;
}

std::string program_reason(bool readable, size_t icons, bool palette_images, size_t cursors) {
  if (!readable) {
    return "a program whose resources could not be read";
  }
  const std::string unread = palette_images && cursors > 0
                                 ? "; its " + std::to_string(cursors) +
                                       (cursors == 1 ? " cursor is" : " cursors are") + " not read"
                                 : "";
  if (icons == 0) {
    return "a program without icons" + unread;
  }
  return "a program with " + std::to_string(icons) + (icons == 1 ? " icon" : " icons") +
         (palette_images ? ", none of 2, 16 or 256 colours" : ", none of 16 colours") + unread;
}
