#include "convert/output_file.h"

#include "convert/output_name.h"
#include "convert/run_gifs.h"
#include "platform/files.h"

namespace {

// True when the file is a GIF this run made from another icon, or one this conversion of the
// icon made already for another of its images.
bool is_taken(const FileId &file, const IconFile &icon) {
  FileId maker;
  bool this_conversion = false;
  return find_run_gif(file, &maker, &this_conversion) &&
         (this_conversion || !same_file(maker, icon.file.id));
}

// True when the file starts as an icon or a cursor does (reserved word 0, type 1 or 2) or as a
// program does ("MZ", which -a reads icons from), or cannot be read to tell.
bool holds_icon(const OpenedFile &file) {
  uint8_t start[kIconStartBytes] = {};
  const size_t wanted = file.size < sizeof start ? static_cast<size_t>(file.size) : sizeof start;
  if (read_at(file, 0, start, wanted) != wanted) {
    return true;  // what cannot be read is not known to be no icon
  }
  const bool program = wanted >= 2 && start[0] == 'M' && start[1] == 'Z';
  const bool cursor =
      wanted == sizeof start && start[0] == 0 && start[1] == 0 && start[2] == 2 && start[3] == 0;
  return program || cursor || (wanted == sizeof start && is_icon_start(start));
}

// Opened without truncating first: only once the file is known not to be the icon itself (the
// same file under a ".GIF" name, a hard link, a case-blind file system), nor another icon's GIF,
// nor any icon at all, may its old contents go. A link in the GIF's place is refused rather
// than followed to whatever it names, and so is a file of more than one link: its other names
// (another icon, a file outside the collection) would get the GIF. The checks look at the
// opened file itself, so no link made after a look can slip through. The GIF is opened in the
// icon's own folder, never found again by its name.
bool open_gif(const OpenedFolder &folder, const char *name, const IconFile &icon,
              OpenedFile *output, bool *taken) {
  *taken = false;
  if (!open_output_in(folder, name, output)) {
    return false;
  }
  *taken = is_taken(output->id, icon);
  if (*taken || same_file(output->id, icon.file.id) || output->links > 1 ||
      (output->size > 0 && (holds_icon(*output) || !truncate_output(*output)))) {
    close_file(output);
    return false;
  }
  record_run_gif(output->id, icon.file.id);
  return true;
}

// Moves a GIF's name beside its icon to where the icon's GIFs go, and finds the folder it is
// opened in there (made when missing, with make): the icon's own, or one of the output tree.
// False when the name would leave the icon's folder or the output folder cannot be had.
bool place_gif(const char *icon_name, const IconFile &icon, bool make, std::string *gif_name,
               OpenedFolder *folder) {
  // The GIF's name keeps the icon's folder part as it stands, which is what the folder was
  // opened from; a name that did not would be looked up in the wrong place.
  const size_t folder_part = icon.folder.name_start;
  if (gif_name->compare(0, folder_part, icon_name, folder_part) != 0) {
    return false;
  }
  if (icon.place == nullptr || icon.place->tree == nullptr) {
    *folder = icon.folder;
    return true;
  }
  const OpenedFolder *output = icon.place->tree->folder(icon.place->below, make);
  if (output == nullptr) {
    return false;
  }
  *gif_name = icon.place->folder_part + gif_name->substr(folder_part);
  *folder = OpenedFolder{output->handle, icon.place->folder_part.size()};
  return true;
}

bool open_placed_gif(const char *icon_name, const IconFile &icon, std::string *gif_name,
                     OpenedFile *output, bool *taken) {
  OpenedFolder folder;
  *taken = false;
  return place_gif(icon_name, icon, true, gif_name, &folder) &&
         open_gif(folder, gif_name->c_str(), icon, output, taken);
}

}  // namespace

bool create_gif_as(const char *icon_name, const IconFile &icon, bool whole_names,
                   const std::string &ending, std::string *gif_name, OpenedFile *output,
                   bool *taken) {
  *taken = false;
  *gif_name = output_name(icon_name, whole_names ? kWholeBaseName : kShortBaseName, ending);
  return open_placed_gif(icon_name, icon, gif_name, output, taken);
}

// The short name, or the whole base name when the short one is another icon's GIF.
bool create_gif(const char *icon_name, const IconFile &icon, bool whole_names,
                const std::string &ending, std::string *gif_name, OpenedFile *output) {
  bool taken = false;
  if (create_gif_as(icon_name, icon, whole_names, ending, gif_name, output, &taken)) {
    return true;
  }
  if (!taken || whole_names) {
    return false;
  }
  const std::string short_name = *gif_name;
  *gif_name = output_name(icon_name, kWholeBaseName, ending);
  OpenedFolder folder;
  return place_gif(icon_name, icon, true, gif_name, &folder) && *gif_name != short_name &&
         open_gif(folder, gif_name->c_str(), icon, output, &taken);
}

bool short_name_taken(const char *icon_name, const IconFile &icon, const std::string &ending) {
  std::string name = output_name(icon_name, kShortBaseName, ending);
  OpenedFolder folder;
  OpenedFile existing;
  if (!place_gif(icon_name, icon, false, &name, &folder) ||
      !open_input_in(folder, name.c_str(), &existing)) {
    return false;
  }
  const bool taken = is_taken(existing.id, icon);
  close_file(&existing);
  return taken;
}
