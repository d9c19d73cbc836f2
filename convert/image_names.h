// What -a says of an icon file's images: the endings of their GIFs' names, and why a file or an
// image is not converted, in plain words.
#ifndef KORVANE_CONVERT_IMAGE_NAMES_H
#define KORVANE_CONVERT_IMAGE_NAMES_H

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "icon/icon_reader.h"

// A 16-colour image of a file: its place in the directory (or its group), from 0, its size,
// where it is and where its own bytes end; or an entry that lists an image listed before.
struct FoundImage {
  int index = 0;
  IconImage image;
  uint64_t end = kNoEnd;
  uint64_t position = 0;
  bool repeats = false;
};

// The ending of each image's GIF name, an entry that repeats an earlier image counting as one:
// none for a file's only 16-colour image; "-W" for a square
// image and "-WxH" otherwise; an ending an earlier image of the file has adds "-N", N the
// image's place in the directory from 1.
std::vector<std::string> image_endings(const std::vector<FoundImage> &images);

// The endings under -p, of 16-colour images and images of 2 and 256 colours: the 16-colour
// images' as image_endings gives them, as if the others were not there; each other image's the
// file's only one's none, else "-W" or "-WxH" and its colour count, "-2c" or "-256c", and where
// an ending of the file has that, again_ending's after it.
std::vector<std::string> file_endings(const std::vector<FoundImage> &images);

// What an image of 2 or 256 colours adds to its name where it is taken: "-N", N its place in
// the directory (or its group) from 1.
std::string again_ending(const FoundImage &image);

// The ending of a program's GIF: "-", the group's name and the image's ending in its group; an
// ending that an earlier GIF of the file took (in taken, which gains it), in any ASCII case,
// adds "-N", N the group's place in the file from 1.
std::string group_ending(const std::string &group, const std::string &image_ending, size_t place,
                         std::set<std::string> *taken);

// The images of a file, as its refusal says them: the first 8 described, and how many in all.
struct ImageList {
  std::vector<std::string> listed;
  size_t count = 0;
};

void list_image(const ImageEntry &entry, ImageList *list);

// "2 images: 32x32 256 colours, 16x16 PNG", "no images"; past 8, how many more there are.
std::string images_reason(const ImageList &list);

// Why a file that does not begin as an icon file is refused: "a PNG image, 256x256" for a PNG
// file (from its first 24 bytes, of which got were read), "not a Windows icon file" otherwise;
// with -p an animated cursor says so, and a file of neither kind is no "icon or cursor file".
std::string not_an_icon_reason(const uint8_t *start, size_t got, bool palette_images = false);

// Why a program or library is refused: its resources could not be read (readable false), it has
// no icons, or none of its icons (count, as its groups list them) is of 16 colours (with -p, of
// 2, 16 or 256, and its cursors, which are not read, are said).
std::string program_reason(bool readable, size_t icons, bool palette_images = false,
                           size_t cursors = 0);

// Why an image whose rows the file does not hold whole is refused.
std::string rows_reason(const IconImage &image, size_t got);

#endif
