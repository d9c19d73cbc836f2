#include "convert/convert_icon.h"

#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <gif_lib.h>

#include "convert/file_sink.h"
#include "convert/gif_colour_table.h"
#include "convert/gif_errors.h"
#include "convert/gif_writer.h"
#include "convert/icon_file.h"
#include "convert/image_names.h"
#include "convert/image_picture.h"
#include "convert/output_file.h"
#include "convert/run_gifs.h"
#include "convert/shown_name.h"
#include "icon/icon_reader.h"
#include "icon/program_icons.h"
#include "platform/console.h"

namespace {

bool ends_with(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// With -a the line ends with why, in plain words.
void report_icon_error(const std::string &why = std::string()) {
  print_out(" => [ICO read error - perhaps not \"common\" ICO format?]%s%s%s\n",
            why.empty() ? "" : " (", why.c_str(), why.empty() ? "" : ")");
}

void report_gif_failure(int code) {
  print_out(" => [GIF error (code %d): ", code);
  // The text goes to standard error, which is never buffered; flush what came before it.
  flush_out();
  report_gif_error(code);
  print_out("]\n\n");
}

// Every entry of the palette, its index as wide as the last one's; a cursor's hot spot first.
void dump_palette(const IconImage &image) {
  if (image.hot_x >= 0) {
    print_out(" [hot spot] x=%03d y=%03d\n", image.hot_x, image.hot_y);
  }
  const int last = image.palette_size - 1;
  const int width = last >= 100 ? 3 : last >= 10 ? 2 : 1;
  for (int i = 0; i <= last; ++i) {
    const Rgb &entry = image.palette[i];
    print_out(" [%0*d] r=%03d g=%03d b=%03d%s", width, i, entry.red, entry.green, entry.blue,
              i < last ? "\n" : "");
  }
}

// The line is written: it is one of the report's, and a front end that asked hears of it.
Outcome end_line(IconReport *said, ReportLine line) {
  const Outcome outcome = line.outcome;
  said->last = line;
  if (said->keep_lines) {
    said->lines.push_back(std::move(line));
  }
  if (said->line_ended != nullptr) {
    flush_out();
    said->line_ended();
  }
  return outcome;
}

Outcome icon_error_line(IconReport *said, const std::string &why = std::string()) {
  report_icon_error(why);
  return end_line(said, ReportLine{Outcome::kIconError, {}, {}, {}, {}});
}

Outcome gif_error_line(IconReport *said, int code) {
  report_gif_failure(code);
  return end_line(said, ReportLine{Outcome::kGifError, {}, {}, {}, {}});
}

Outcome report(GifOutcome outcome, int code, const std::string &gif_name, const std::string &why,
               IconReport *said, std::vector<uint8_t> picture, std::vector<uint8_t> gif_bytes) {
  if (outcome == GifOutcome::kIconError) {
    return icon_error_line(said, why);
  }
  if (outcome == GifOutcome::kGifError) {
    return gif_error_line(said, code);
  }
  std::string storage;
  ReportLine line{Outcome::kWritten, gif_name, shown_name(gif_name.c_str(), &storage),
                  std::move(picture), std::move(gif_bytes)};
  print_out(" => %s\n", line.shown_gif.c_str());
  return end_line(said, std::move(line));
}

// The GIF written into its file, which is closed on every path; a close that fails after all
// went well is a GIF error of its own.
Outcome write_gif_file(OpenedFile *output, IconStream *icon, const IconImage &image,
                       const ColourTable &table, const Settings &settings,
                       const std::string &gif_name, IconReport *said) {
  GifSink sink;
  std::vector<uint8_t> written;
  FilePlace place{output, 0, said->keep_pictures ? &written : nullptr};
  sink_to_file(&place, &sink);
  int error = E_GIF_SUCCEEDED;
  GifFileType *gif = open_gif_writer(&sink, &error);
  if (gif == nullptr) {
    close_file(output);
    return gif_error_line(said, error);
  }
  if (settings.dump_palette) {
    dump_palette(image);
  }
  int code = E_GIF_SUCCEEDED;
  GifOutcome outcome = write_gif_image(gif, &sink, icon, image, table, settings, &code);
  if (!close_output(output) && outcome == GifOutcome::kWritten) {
    outcome = GifOutcome::kGifError;
    code = E_GIF_ERR_CLOSE_FAILED;
  }
  const std::string why = settings.all_images && outcome == GifOutcome::kIconError
                              ? rows_reason(image, icon->rows_size)
                              : std::string();
  std::vector<uint8_t> picture;
  if (said->keep_pictures && outcome == GifOutcome::kWritten) {
    picture = one_image_icon(image, icon->rows);
  } else {
    written.clear();
  }
  return report(outcome, code, gif_name, why, said, std::move(picture), std::move(written));
}

// Creates the GIF of one image. A 16-colour image's name falls back to the whole base name
// when another GIF of the run has it; an image of another depth (again not null) keeps the
// file's base name and takes *again after its ending instead, once, where *again is not empty.
bool create_image_gif(const Settings &settings, const IconFile &file, const char *name,
                      const std::string &ending, const std::string *again, std::string *gif_name,
                      OpenedFile *output) {
  if (again == nullptr) {
    return create_gif(name, file, settings.whole_names, ending, gif_name, output);
  }
  bool taken = false;
  if (create_gif_as(name, file, settings.whole_names, ending, gif_name, output, &taken)) {
    return true;
  }
  return taken && !again->empty() &&
         create_gif_as(name, file, settings.whole_names, ending + *again, gif_name, output, &taken);
}

std::string no_transparent_index_reason(const IconImage &image) {
  return "the " + std::to_string(image.width) + "x" + std::to_string(image.height) +
         " image uses every one of its 256 indices: none is left for the transparent one";
}

// One image's GIF, under the icon's name with the image's ending, and the rest of its line.
Outcome convert_image(const Settings &settings, const IconFile &file, const char *name,
                      IconStream *icon, const IconImage &image, const std::string &ending,
                      const std::string *again, IconReport *said) {
  const ColourTable table = colour_table(icon, image, settings);
  if (!table.fits) {
    return icon_error_line(said, no_transparent_index_reason(image));
  }
  std::string gif_name;
  OpenedFile output;
  if (!create_image_gif(settings, file, name, ending, again, &gif_name, &output)) {
    return gif_error_line(said, E_GIF_ERR_OPEN_FAILED);
  }
  return write_gif_file(&output, icon, image, table, settings, gif_name, said);
}

void start_line(const Settings &settings, const IconReport &said) {
  print_out("%s%s", said.shown_icon.c_str(), settings.dump_palette ? ":\n" : "");
}

Outcome convert_open_icon(const Settings &settings, const IconFile &file, const char *name,
                          IconReport *said) {
  start_line(settings, *said);
  IconStream icon;
  icon.bytes = file_source(&file.file);
  IconImage image;
  if (!read_icon_header(&icon, &image, settings.palette_images)) {
    return icon_error_line(said);
  }
  // An image of 2 or 256 colours (-p) is checked whole before its GIF is made.
  if (image.bits != 4 && read_rows(&icon, image) < row_area_size(image)) {
    return icon_error_line(said);
  }
  return convert_image(settings, file, name, &icon, image, std::string(), nullptr, said);
}

// How many images -a would convert of an icon file: the distinct images its directory lists
// whose bytes hold their rows whole, each read up to the next image. 0 for any other file.
int images_of_all(const IconFile &file, bool palette_images) {
  IconStream icon;
  icon.bytes = file_source(&file.file);
  int count = 0;
  if (!read_image_count(&icon, &count, palette_images)) {
    return 0;
  }
  const std::vector<uint64_t> positions = image_positions(&icon, count);
  std::unordered_set<uint64_t> seen;
  int convertible = 0;
  for (int i = 0; i < count; ++i) {
    IconImage image;
    ImageEntry entry;
    if (read_image(&icon, i, positions, &image, &entry, palette_images) &&
        seen.insert(entry.position).second) {
      const ByteWindow own{icon.bytes, 0, entry.end};
      IconStream rows;
      rows.bytes = window_source(&own);
      convertible += read_rows(&rows, image) >= row_area_size(image) ? 1 : 0;
    }
  }
  return convertible;
}

// The line of a file that -a converts nothing of, with why.
Outcome refuse_file(const Settings &settings, IconReport *said, const std::string &why) {
  start_line(settings, *said);
  return icon_error_line(said, why);
}

std::string file_start_reason(IconStream *icon, bool palette_images) {
  uint8_t start[24];
  const size_t got = icon->bytes.read(icon->bytes.holder, 0, start, sizeof start);
  return not_an_icon_reason(start, got, palette_images);
}

// The images of one file converted so far, by position in the file: the GIF each gave, as its
// line showed it, or "" where it gave none. An image is converted once, however many entries
// list it; the later ones say which GIF they repeat.
using ConvertedImages = std::unordered_map<uint64_t, std::string>;

Outcome repeat_line(IconReport *said, const char *what, const std::string &first) {
  if (first.empty()) {
    print_out(" => [the same %s as an earlier one: not converted again]\n", what);
  } else {
    print_out(" => [the same %s as %s: not written again]\n", what, first.c_str());
  }
  return end_line(said, ReportLine{Outcome::kRepeated, {}, {}, {}, {}});
}

// One image found, to a GIF and a line of its own, read from its source up to the end of its
// own bytes. An image whose rows those bytes do not hold is refused before its GIF is made, so
// nothing is left of it.
Outcome convert_found_image(const Settings &settings, const IconFile &file, const char *name,
                            const FoundImage &found, const ByteSource &source,
                            const std::string &ending, const std::string *again, IconReport *said) {
  const ByteWindow own{source, 0, found.end};
  IconStream rows;
  rows.bytes = window_source(&own);
  const size_t held = read_rows(&rows, found.image);
  return held < row_area_size(found.image)
             ? icon_error_line(said, rows_reason(found.image, held))
             : convert_image(settings, file, name, &rows, found.image, ending, again, said);
}

// Each image found, in order, with its name's ending; one that repeats an image converted
// before says so. The outcome is the last line's.
Outcome convert_found(const Settings &settings, const IconFile &file, const char *name,
                      const std::vector<FoundImage> &found, const std::vector<ByteSource> &sources,
                      const std::vector<std::string> &endings, ConvertedImages *converted,
                      std::string *first_written, IconReport *said) {
  Outcome outcome = Outcome::kSkipped;
  for (size_t i = 0; i < found.size(); ++i) {
    start_line(settings, *said);
    if (found[i].repeats) {
      outcome = repeat_line(said, "image", (*converted)[found[i].position]);
      continue;
    }
    // An image of 2 or 256 colours adds its place where its name is taken, unless it did so
    // already.
    const std::string again =
        found[i].image.bits == 4 || ends_with(endings[i], again_ending(found[i]))
            ? std::string()
            : again_ending(found[i]);
    outcome = convert_found_image(settings, file, name, found[i], sources[i], endings[i],
                                  found[i].image.bits == 4 ? nullptr : &again, said);
    const ReportLine &line = said->last;
    (*converted)[found[i].position] = line.outcome == Outcome::kWritten ? line.shown_gif : "";
    if (first_written->empty()) {
      *first_written = (*converted)[found[i].position];
    }
  }
  return outcome;
}

// The 16-colour images a group lists, each read through the window of its resource (windows,
// one for each icon the group lists); an image that an earlier entry of the file listed (listed
// holds their positions) repeats it and is not read again.
std::vector<FoundImage> group_images(const ByteSource &whole, const IconGroup &group,
                                     bool palette_images, std::vector<ByteWindow> *windows,
                                     std::unordered_set<uint64_t> *listed) {
  std::vector<FoundImage> found;
  windows->assign(group.icons.size(), ByteWindow{});
  for (size_t i = 0; i < group.icons.size(); ++i) {
    const GroupIcon &icon = group.icons[i];
    (*windows)[i] = ByteWindow{whole, icon.position, icon.size};
    FoundImage image;
    image.index = static_cast<int>(i);
    image.position = icon.position;
    image.repeats = icon.found && listed->count(icon.position) != 0;
    IconStream stream;
    stream.bytes = window_source(&(*windows)[i]);
    ImageEntry entry;
    if (image.repeats || read_group_image(&stream, icon, &image.image, &entry, palette_images)) {
      listed->insert(icon.position);
      found.push_back(image);
    }
  }
  return found;
}

// What became of a group: whether it had images, and its first GIF as its line showed it.
struct GroupDone {
  bool any = false;
  std::string first;
};

// The endings of a group's images' GIFs: the group's name, then the image's ending.
std::vector<std::string> group_endings(const IconGroup &group, size_t place,
                                       const std::vector<FoundImage> &found,
                                       std::set<std::string> *taken) {
  std::vector<std::string> endings = file_endings(found);
  for (size_t i = 0; i < found.size(); ++i) {
    if (!found[i].repeats) {
      endings[i] = group_ending(group.name, endings[i], place, taken);
    }
  }
  return endings;
}

// True when a GIF of these images would leave its short name, another icon's GIF of the run,
// for the whole base name. The 16-colour images decide where there are any: the others take
// the base name they give.
bool any_short_name_taken(const char *name, const IconFile &file,
                          const std::vector<FoundImage> &found,
                          const std::vector<std::string> &endings) {
  bool sixteen = false;
  for (const FoundImage &image : found) {
    sixteen = sixteen || image.image.bits == 4;
  }
  for (size_t i = 0; i < found.size(); ++i) {
    if (!found[i].repeats && (!sixteen || found[i].image.bits == 4) &&
        short_name_taken(name, file, endings[i])) {
      return true;
    }
  }
  return false;
}

// The settings a file's GIFs are made with: all of them under the whole base name when any
// would fall back to it, so that one file's GIFs never split across two base names.
Settings file_settings(const Settings &settings, bool short_name_taken) {
  Settings chosen = settings;
  chosen.whole_names = settings.whole_names || short_name_taken;
  return chosen;
}

// A group's images, each to a GIF named for the group and a line of its own.
Outcome convert_group(const Settings &settings, const IconFile &file, const char *name,
                      const IconGroup &group, size_t place, const std::vector<FoundImage> &found,
                      const std::vector<ByteWindow> &windows, std::set<std::string> *taken,
                      ConvertedImages *converted, std::string *first_written, IconReport *said) {
  const std::vector<std::string> endings = group_endings(group, place, found, taken);
  std::vector<ByteSource> sources;
  sources.reserve(found.size());
  for (const FoundImage &image : found) {
    sources.push_back(window_source(&windows[static_cast<size_t>(image.index)]));
  }
  return convert_found(settings, file, name, found, sources, endings, converted, first_written,
                       said);
}

// The first pass over a program's groups: whether any of its GIFs would fall back to the whole
// base name. Only names are worked out; no pixel is read.
bool program_short_names_taken(const char *name, const IconFile &file, const ProgramIcons &program,
                               bool palette_images) {
  const ByteSource whole = file_source(&file.file);
  std::set<std::string> taken;
  std::unordered_set<uint64_t> listed;
  for (size_t place = 0; place < program.groups.size(); ++place) {
    const IconGroup &group = program.groups[place];
    if (group.repeats >= 0) {
      continue;
    }
    std::vector<ByteWindow> windows;
    const std::vector<FoundImage> found =
        group_images(whole, group, palette_images, &windows, &listed);
    if (any_short_name_taken(name, file, found, group_endings(group, place, found, &taken))) {
      return true;
    }
  }
  return false;
}

// -a on a program or library: every 16-colour image of its icon groups, group by group, each
// read from within its resource; a group whose data is an earlier one's, or an image an
// earlier entry listed, says which it repeats. The outcome is the last line's.
Outcome convert_program(const Settings &given, const IconFile &file, const char *name,
                        const ProgramIcons &program, IconReport *said) {
  const Settings settings = file_settings(
      given,
      !given.whole_names && program_short_names_taken(name, file, program, given.palette_images));
  const ByteSource whole = file_source(&file.file);
  std::set<std::string> taken;
  std::unordered_set<uint64_t> listed;
  ConvertedImages converted;
  std::vector<GroupDone> done(program.groups.size());
  size_t icons = 0;
  bool any = false;
  Outcome outcome = Outcome::kSkipped;
  for (size_t place = 0; place < program.groups.size(); ++place) {
    const IconGroup &group = program.groups[place];
    if (group.repeats >= 0) {
      done[place] = done[static_cast<size_t>(group.repeats)];
      if (done[place].any) {
        start_line(settings, *said);
        outcome = repeat_line(said, "icon group", done[place].first);
      }
      continue;
    }
    std::vector<ByteWindow> windows;
    const std::vector<FoundImage> found =
        group_images(whole, group, settings.palette_images, &windows, &listed);
    icons += group.icons.size();
    if (found.empty()) {
      continue;
    }
    any = true;
    done[place].any = true;
    outcome = convert_group(settings, file, name, group, place, found, windows, &taken, &converted,
                            &done[place].first, said);
  }
  if (!any) {
    return refuse_file(settings, said,
                       program_reason(program.kind == ProgramKind::kProgram, icons,
                                      settings.palette_images, program.cursor_groups));
  }
  return outcome;
}

// -a: every 16-colour image of the directory, in its order, each to a GIF and a line of its own.
// The outcome is the last image's.
Outcome convert_all_images(const Settings &settings, const IconFile &file, const char *name,
                           IconReport *said) {
  IconStream icon;
  icon.bytes = file_source(&file.file);
  int count = 0;
  if (!read_image_count(&icon, &count, settings.palette_images)) {
    const ProgramIcons program = read_program_icons(icon.bytes);
    if (program.kind != ProgramKind::kNone) {
      return convert_program(settings, file, name, program, said);
    }
    return refuse_file(settings, said, file_start_reason(&icon, settings.palette_images));
  }
  const std::vector<uint64_t> positions = image_positions(&icon, count);
  std::vector<FoundImage> found;
  std::unordered_set<uint64_t> listed;
  ImageList list;
  for (int i = 0; i < count; ++i) {
    FoundImage image;
    ImageEntry entry;
    image.index = i;
    if (read_image(&icon, i, positions, &image.image, &entry, settings.palette_images)) {
      image.end = entry.end;
      image.position = entry.position;
      image.repeats = !listed.insert(image.position).second;
      if (image.repeats) {
        // Its size names it; its palette, up to 256 entries an entry, is the first one's.
        image.image.palette = std::vector<Rgb>();
      }
      found.push_back(image);
    }
    list_image(entry, &list);
  }
  if (found.empty()) {
    return refuse_file(settings, said, images_reason(list));
  }
  const std::vector<ByteSource> sources(found.size(), icon.bytes);
  const std::vector<std::string> endings = file_endings(found);
  // A file of one GIF falls back by itself, as the usual run's does.
  const Settings chosen =
      file_settings(settings, !settings.whole_names && found.size() > 1 &&
                                  any_short_name_taken(name, file, found, endings));
  ConvertedImages converted;
  std::string first_written;
  return convert_found(chosen, file, name, found, sources, endings, &converted, &first_written,
                       said);
}

}  // namespace

void convert_icon(const Settings &settings, const char *name, IconReport *report,
                  const IconPlace &place) {
  // Without a front end that shows the lines apart, none is kept: a file may have many.
  IconReport unused;
  unused.keep_lines = false;
  IconReport *said = report != nullptr ? report : &unused;
  said->outcome = Outcome::kSkipped;
  said->shown_icon.clear();
  said->lines.clear();
  said->last = ReportLine{};
  IconFile file;
  file.place = place.gifs;
  if (!open_icon_file(name, &file, place.folder)) {
    return;
  }
  std::string storage;
  said->shown_icon = shown_name(name, &storage);
  start_run_conversion();
  said->outcome = settings.all_images ? convert_all_images(settings, file, name, said)
                                      : convert_open_icon(settings, file, name, said);
  said->images_with_all =
      said->count_all_images && !settings.all_images && said->outcome == Outcome::kIconError
          ? images_of_all(file, settings.palette_images)
          : 0;
  close_icon_file(&file);
}
