// Whole-process batch runs of the converter beside the floor of the same work: what no
// converter can avoid (read each icon, create its GIF beside it, write that many bytes,
// close) and, for the magnified icons, giflib's own encoding of the finished rasters.
// Prints the median of several runs and the ratios; never fails on a slow machine.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gif_lib.h>

#include "tests/icon_fixture.h"
#include "tests/program_fixture.h"
#include "tests/test_support.h"

namespace {

struct Batch {
  std::vector<std::string> icons;
  std::vector<std::string> gifs;
  std::vector<std::string> switches;
  std::string output_tree;  // where -o puts the GIFs, removed before each run; or empty
};

struct Measure {
  double cpu = 0;   // user and system time of the process, seconds
  double wall = 0;  // from fork to exit, seconds
};

IconFixture masked(int side, int variant) {
  IconFixture icon = make_icon(side);
  for (size_t i = 0; i < icon.pixels.size(); ++i) {
    icon.pixels[i] = static_cast<uint8_t>((icon.pixels[i] + variant) % 16);
    icon.mask.push_back(static_cast<uint8_t>((i + static_cast<size_t>(variant)) % 5 == 0));
  }
  return icon;
}

std::string gif_name(const std::string &icon) {
  return icon.substr(0, icon.size() - 4) + ".GIF";
}

Batch make_batch(const std::string &folder, const std::string &prefix, int count,
                 const std::vector<int> &sides) {
  std::filesystem::create_directories(folder);
  Batch batch;
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/%s%05d.ico", folder.c_str(), prefix.c_str(), i);
    write_file(name, icon_bytes(masked(sides[static_cast<size_t>(i) % sides.size()], i % 4)));
    batch.icons.push_back(name);
    batch.gifs.push_back(gif_name(name));
  }
  return batch;
}

// Icons of one image of 256 colours each, of these sides in turn, converted with -p: as many
// pixels as make_batch's of the same count and sides.
Batch make_deep_batch(const std::string &folder, int count, const std::vector<int> &sides) {
  std::filesystem::create_directories(folder);
  Batch batch;
  batch.switches = {"-p"};
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/d%05d.ico", folder.c_str(), i);
    const int side = sides[static_cast<size_t>(i) % sides.size()];
    write_file(name, icon_file_bytes({{make_palette_icon(side, side, 8), 8}}));
    batch.icons.push_back(name);
    batch.gifs.push_back(gif_name(name));
  }
  return batch;
}

// Icons of two images each, 32 and 16 pixels, converted with -a; and the same images as icons
// of one image each, converted without it: the same GIFs, one per image.
Batch make_two_image_batch(const std::string &folder, int count) {
  std::filesystem::create_directories(folder);
  Batch batch;
  batch.switches = {"-a"};
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/t%05d.ico", folder.c_str(), i);
    write_file(name, icon_file_bytes({{masked(32, i % 4), 4}, {masked(16, i % 4), 4}}));
    batch.icons.push_back(name);
    const std::string base = std::string(name).substr(0, std::string(name).size() - 4);
    batch.gifs.push_back(base + "-32.GIF");
    batch.gifs.push_back(base + "-16.GIF");
  }
  return batch;
}

// A library of groups icon groups of two images each, 32 and 16 pixels, converted with -a:
// the images of make_one_image_batch with as many icons.
Batch make_library_batch(const std::string &folder, const char *name, int groups,
                         std::vector<uint8_t> (*write)(const ProgramFixture &)) {
  std::filesystem::create_directories(folder);
  ProgramFixture library;
  Batch batch;
  batch.switches = {"-a"};
  batch.icons.push_back(folder + "/" + name);
  const std::string base = folder + "/" + std::string(name).substr(0, std::string(name).find('.'));
  for (int i = 0; i < groups; ++i) {
    const ImageFixture i32{masked(32, i % 4), 4};
    const ImageFixture i16{masked(16, i % 4), 4};
    const auto first = static_cast<uint16_t>(2 * i + 1);
    library.icons.push_back({first, "", image_resource(i32)});
    library.icons.push_back({static_cast<uint16_t>(first + 1), "", image_resource(i16)});
    library.groups.push_back(
        {static_cast<uint16_t>(i + 1), "", group_resource({{i32, first}, {i16, first + 1}})});
    batch.gifs.push_back(base + "-" + std::to_string(i + 1) + "-32.GIF");
    batch.gifs.push_back(base + "-" + std::to_string(i + 1) + "-16.GIF");
  }
  write_file(batch.icons.front(), write(library));
  return batch;
}

Batch make_one_image_batch(const std::string &folder, int count) {
  std::filesystem::create_directories(folder);
  Batch batch;
  for (int i = 0; i < count; ++i) {
    for (int side : {32, 16}) {
      char name[64];
      std::snprintf(name, sizeof name, "%s/%c%05d.ico", folder.c_str(), side == 32 ? 'x' : 'y', i);
      write_file(name, icon_bytes(masked(side, i % 4)));
      batch.icons.push_back(name);
      batch.gifs.push_back(gif_name(name));
    }
  }
  return batch;
}

void remove_gifs(const Batch &batch) {
  for (const std::string &gif : batch.gifs) {
    unlink(gif.c_str());
  }
  if (!batch.output_tree.empty()) {
    std::filesystem::remove_all(batch.output_tree);
  }
}

// Icons in folders of per_folder each, all of one tree, each name of the tree its own.
Batch make_tree_batch(const std::string &tree, int folders, int per_folder) {
  Batch batch;
  for (int folder = 0; folder < folders; ++folder) {
    char name[32];
    std::snprintf(name, sizeof name, "/f%03d", folder);
    Batch one = make_batch(tree + name, "t" + std::to_string(folder) + "_", per_folder, {16, 32});
    batch.icons.insert(batch.icons.end(), one.icons.begin(), one.icons.end());
    batch.gifs.insert(batch.gifs.end(), one.gifs.begin(), one.gifs.end());
  }
  return batch;
}

// The same tree walked with -r into the output tree out, and its icons named into out.
Batch walked(const std::string &tree, const std::string &out) {
  Batch batch;
  batch.switches = {"-r", "-o" + out};
  batch.icons = {tree};
  batch.output_tree = out;
  return batch;
}

Batch named_into(const Batch &beside, const std::string &out) {
  Batch batch = beside;
  batch.gifs.clear();
  batch.switches = {"-o" + out};
  batch.output_tree = out;
  return batch;
}

// Runs work in a child process and measures it from fork to exit.
Measure in_child(const std::function<void()> &work) {
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  rusage usage = {};
  wait4(child, nullptr, 0, &usage);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  auto seconds = [](const timeval &t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return Measure{seconds(usage.ru_utime) + seconds(usage.ru_stime), took.count()};
}

std::vector<std::string> converter_arguments(const std::string &program, const Batch &batch) {
  std::vector<std::string> args = {program};
  args.insert(args.end(), batch.switches.begin(), batch.switches.end());
  args.insert(args.end(), batch.icons.begin(), batch.icons.end());
  return args;
}

// The kernel takes a quarter of the stack limit for the arguments: room for 100,000 names.
void make_room_for_arguments() {
  rlimit stack = {};
  getrlimit(RLIMIT_STACK, &stack);
  const rlim_t wanted = rlim_t{256} << 20;
  if (stack.rlim_cur != RLIM_INFINITY && stack.rlim_cur < wanted) {
    stack.rlim_cur =
        stack.rlim_max == RLIM_INFINITY || stack.rlim_max > wanted ? wanted : stack.rlim_max;
    setrlimit(RLIMIT_STACK, &stack);
  }
}

// argv ends with a null pointer.
[[noreturn]] void exec_without_terminal(char **argv) {
  setsid();  // no terminal: no screen to clear, no key to wait for
  make_room_for_arguments();
  int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  dup2(null, STDOUT_FILENO);
  execv(argv[0], argv);
  _exit(127);
}

// An argument vector over args, ended by nullptr.
std::vector<char *> argument_vector(std::vector<std::string> &args) {
  std::vector<char *> argv;
  argv.reserve(args.size() + 1);
  for (std::string &arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  return argv;
}

[[noreturn]] void exec_without_terminal(std::vector<std::string> &args) {
  exec_without_terminal(argument_vector(args).data());
}

Measure run_converter(const std::string &program, const Batch &batch) {
  remove_gifs(batch);
  std::vector<std::string> args = converter_arguments(program, batch);
  return in_child([&] { exec_without_terminal(args); });
}

// A child forked from this large process would count its pages as its own peak: the
// converter is started from a small launcher (this program again) that reports its peak.
long converter_peak_kb(const std::string &program, const Batch &batch) {
  remove_gifs(batch);
  std::vector<std::string> args = converter_arguments(program, batch);
  args.insert(args.begin(), {"/proc/self/exe", "--launch"});
  int result[2];
  if (pipe(result) != 0) {
    return -1;
  }
  pid_t child = fork();
  if (child == 0) {
    dup2(result[1], 3);
    std::vector<char *> argv = argument_vector(args);
    make_room_for_arguments();
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  close(result[1]);
  long peak = -1;
  if (read(result[0], &peak, sizeof peak) != sizeof peak) {
    peak = -1;
  }
  close(result[0]);
  waitpid(child, nullptr, 0);
  return peak;
}

// Runs the converter from the arguments as they are: a copy of 100,000 names would be part of
// the child's peak until its exec.
int launch(char **argv) {
  pid_t child = fork();
  if (child == 0) {
    exec_without_terminal(argv + 2);
  }
  rusage usage = {};
  wait4(child, nullptr, 0, &usage);
  long peak = usage.ru_maxrss;
  return write(3, &peak, sizeof peak) == sizeof peak ? 0 : 1;
}

void read_icon(const std::string &name, std::vector<char> *buffer) {
  int fd = open(name.c_str(), O_RDONLY);
  for (ssize_t got; (got = read(fd, buffer->data(), buffer->size())) > 0;) {
  }
  close(fd);
}

// The floor: read the icon, create the GIF beside it with as many bytes as the converter's.
Measure run_copy_floor(const Batch &batch, const std::vector<size_t> &sizes) {
  remove_gifs(batch);
  return in_child([&] {
    std::vector<char> buffer(65536);
    for (size_t i = 0; i < batch.icons.size(); ++i) {
      read_icon(batch.icons[i], &buffer);
      int out = open(batch.gifs[i].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (write(out, buffer.data(), sizes[i]) < 0) {
        _exit(1);
      }
      close(out);
    }
  });
}

// The floor with encoding: read the icon, then giflib encodes the finished raster.
Measure run_gif_floor(const Batch &batch, const std::vector<DecodedGif> &rasters) {
  remove_gifs(batch);
  return in_child([&] {
    std::vector<char> buffer(65536);
    for (size_t i = 0; i < batch.icons.size(); ++i) {
      read_icon(batch.icons[i], &buffer);
      const DecodedGif &raster = rasters[i];
      GifColorType colours[16];
      for (int c = 0; c < 16; ++c) {
        colours[c] = GifColorType{raster.palette[static_cast<size_t>(c)].red,
                                  raster.palette[static_cast<size_t>(c)].green,
                                  raster.palette[static_cast<size_t>(c)].blue};
      }
      ColorMapObject map = {16, 4, false, colours};
      int error = 0;
      int out = open(batch.gifs[i].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      GifFileType *gif = EGifOpenFileHandle(out, &error);
      // EGifPutLine masks the pixels to 4 bits in place, which leaves these as they are.
      GifPixelType *pixels = const_cast<GifPixelType *>(raster.pixels.data());
      EGifPutScreenDesc(gif, raster.width, raster.height, 2, raster.background, &map);
      EGifPutImageDesc(gif, 0, 0, raster.width, raster.height, false, nullptr);
      EGifPutLine(gif, pixels, raster.width * raster.height);
      EGifPutComment(gif, raster.comments[0].c_str());
      EGifCloseFile(gif, &error);
    }
  });
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs both in turn, again and again, and prints the medians of their CPU times (wall times in
// brackets) and the median of the ratios of each pair, which run close together in time.
void compare(const char *name, int runs, const std::function<Measure()> &converter,
             const char *floor_name, const std::function<Measure()> &floor) {
  std::vector<double> converter_cpu, converter_wall, floor_cpu, floor_wall, ratios;
  for (int run = 0; run < runs; ++run) {
    Measure c = converter();
    Measure f = floor();
    converter_cpu.push_back(c.cpu);
    converter_wall.push_back(c.wall);
    floor_cpu.push_back(f.cpu);
    floor_wall.push_back(f.wall);
    ratios.push_back(c.cpu / f.cpu);
  }
  std::printf("%-24s converter %7.1f ms (%7.1f)   %-17s %7.1f ms (%7.1f)   ratio %.3f\n", name,
              median(converter_cpu) * 1e3, median(converter_wall) * 1e3, floor_name,
              median(floor_cpu) * 1e3, median(floor_wall) * 1e3, median(ratios));
}

// The converter's GIFs, decoded: the finished rasters that giflib's own encoding is fed.
std::vector<DecodedGif> decoded(const Batch &batch) {
  std::vector<DecodedGif> rasters;
  for (const std::string &gif : batch.gifs) {
    rasters.push_back(decode_gif(gif));
    if (!rasters.back().ok || rasters.back().comments.empty()) {
      std::fprintf(stderr, "%s is not a GIF the converter wrote\n", gif.c_str());
      std::exit(1);
    }
  }
  return rasters;
}

std::vector<size_t> gif_sizes(const Batch &batch) {
  std::vector<size_t> sizes;
  for (const std::string &gif : batch.gifs) {
    struct stat status;
    sizes.push_back(stat(gif.c_str(), &status) == 0 ? static_cast<size_t>(status.st_size) : 0);
  }
  return sizes;
}

// The converter built beside this benchmark.
std::string converter_path() {
  std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
  return (here.parent_path() / "korvane").string();
}

// Libraries of 300 icon groups of two images, beside the same 600 images one per icon.
void print_library_times(const std::string &program, const std::string &root, int runs) {
  using Writer = std::vector<uint8_t> (*)(const ProgramFixture &);
  const std::pair<const char *, Writer> kinds[] = {{"PE", pe_bytes}, {"NE", ne_bytes}};
  Batch singles = make_one_image_batch(root + "/few-singles", 300);
  run_converter(program, singles);
  for (const auto &[kind, write] : kinds) {
    Batch library = make_library_batch(root + "/library-" + kind, "icons.dll", 300, write);
    run_converter(program, library);
    compare((std::string(kind) + " library of 300 groups").c_str(), runs,
            [&] { return run_converter(program, library); }, "600 icons of 1",
            [&] { return run_converter(program, singles); });
  }
}

// Transparent GIFs beside the same icons' GIF87a files; -p on 16-colour icons, which it leaves
// as they are, and 256-colour icons (a byte a pixel) beside 16-colour ones of the same sizes;
// icons magnified 16 times beside giflib's encoding of the same rasters.
void print_switch_and_big_times(const std::string &program, const std::string &root, int runs,
                                const Batch &mixed) {
  Batch transparent = mixed;
  transparent.switches = {"-g"};
  run_converter(program, transparent);
  compare(
      "the same, -g", runs, [&] { return run_converter(program, transparent); }, "without -g",
      [&] { return run_converter(program, mixed); });

  Batch palettes = mixed;
  palettes.switches = {"-p"};
  run_converter(program, palettes);
  compare(
      "the same, -p", runs, [&] { return run_converter(program, palettes); }, "without -p",
      [&] { return run_converter(program, mixed); });
  Batch deep = make_deep_batch(root + "/deep", 2000, {16, 32, 64});
  run_converter(program, deep);
  compare(
      "2,000 256-colour, -p", runs, [&] { return run_converter(program, deep); },
      "2,000 of 16 colours", [&] { return run_converter(program, mixed); });

  Batch big = make_batch(root + "/big", "b", 200, {64});
  big.switches = {"-m16"};
  run_converter(program, big);
  const std::vector<DecodedGif> big_rasters = decoded(big);
  compare(
      "200 64x64 icons, -m16", runs, [&] { return run_converter(program, big); }, "giflib encoding",
      [&] { return run_gif_floor(big, big_rasters); });
}

// 20,000 icons in 200 folders: walked with -r into an output tree, against the same icons named
// as files into the output folder, and named as files beside themselves.
void print_tree_times(const std::string &program, const std::string &root, int runs) {
  const Batch beside = make_tree_batch(root + "/tree", 200, 100);
  const Batch walk = walked(root + "/tree", root + "/out");
  const Batch named = named_into(beside, root + "/out");
  run_converter(program, walk);
  compare(
      "20,000 icons, -r -o", runs, [&] { return run_converter(program, walk); }, "named, -o",
      [&] { return run_converter(program, named); });
  compare(
      "", runs, [&] { return run_converter(program, walk); }, "named, beside",
      [&] { return run_converter(program, beside); });
  remove_gifs(beside);
  remove_gifs(walk);
}

// The times of the batches beside their floors.
void print_times(const std::string &program, const std::string &root, int runs) {
  std::printf(
      "CPU time (user + system) of each process, median of %d runs, wall time in "
      "brackets; the ratio is the median of the runs' ratios\n",
      runs);
  Batch mixed = make_batch(root + "/mixed", "m", 2000, {16, 32, 64});
  run_converter(program, mixed);  // warm the caches, learn the GIFs
  const std::vector<size_t> mixed_sizes = gif_sizes(mixed);
  const std::vector<DecodedGif> mixed_rasters = decoded(mixed);
  compare(
      "2,000 mixed icons, -m1", runs, [&] { return run_converter(program, mixed); },
      "read+write floor", [&] { return run_copy_floor(mixed, mixed_sizes); });
  compare(
      "", runs, [&] { return run_converter(program, mixed); }, "+ giflib encoding",
      [&] { return run_gif_floor(mixed, mixed_rasters); });

  Batch mapped = mixed;
  mapped.switches = {"-t0", "-c5", "-b3"};
  run_converter(program, mapped);
  const std::vector<size_t> mapped_sizes = gif_sizes(mapped);
  const std::vector<DecodedGif> mapped_rasters = decoded(mapped);
  compare(
      "the same, -t0 -c5 -b3", runs, [&] { return run_converter(program, mapped); },
      "read+write floor", [&] { return run_copy_floor(mapped, mapped_sizes); });
  compare(
      "", runs, [&] { return run_converter(program, mapped); }, "+ giflib encoding",
      [&] { return run_gif_floor(mapped, mapped_rasters); });

  // -a on icons of one image, and on icons of two beside the same images one per icon.
  Batch every = mixed;
  every.switches = {"-a"};
  run_converter(program, every);
  compare(
      "the same, -a", runs, [&] { return run_converter(program, every); }, "without -a",
      [&] { return run_converter(program, mixed); });
  Batch pairs = make_two_image_batch(root + "/pairs", 1000);
  Batch singles = make_one_image_batch(root + "/singles", 1000);
  run_converter(program, pairs);
  run_converter(program, singles);
  compare(
      "1,000 icons of 2, -a", runs, [&] { return run_converter(program, pairs); },
      "2,000 icons of 1", [&] { return run_converter(program, singles); });

  print_library_times(program, root, runs);

  print_switch_and_big_times(program, root, runs, mixed);

  print_tree_times(program, root, runs);
}

// -r -o over trees of 10,000 and 100,000 icons: what converting adds to the same run with an
// unknown switch first, per file. The walk keeps no list of the tree's paths: only the listings
// of the folders on its way down, and the run's record of the GIFs it wrote.
void print_tree_peaks(const std::string &program, const std::string &root) {
  for (int folders : {100, 1000}) {
    const std::string tree = root + "/peak-tree";
    const Batch beside = make_tree_batch(tree, folders, 100);
    const Batch walk = walked(tree, root + "/out");
    Batch unread = walk;
    unread.switches.insert(unread.switches.begin(), "-x");
    const long added = converter_peak_kb(program, walk) - converter_peak_kb(program, unread);
    const double files = static_cast<double>(beside.icons.size());
    std::printf(
        "peak memory, -r -o over %6.0f files: converting adds %ld KiB, %.0f bytes per file\n",
        files, added, static_cast<double>(added) * 1024 / files);
    remove_gifs(walk);
    std::filesystem::remove_all(tree);
  }
}

// An unknown switch first: the same argument list, which the kernel hands over, but no file
// converted. What converting adds on top of that must not grow with the number of files but
// for the record of the GIFs written, which the last column gives per GIF.
void print_peaks(const std::string &program, const std::string &root) {
  struct PeakCase {
    const char *label;
    Batch batch;
  };
  const PeakCase peaks[] = {
      {"10 files", make_batch(root + "/few", "f", 10, {16, 32, 64})},
      {"10,000", make_batch(root + "/many", "n", 10000, {16, 32, 64})},
      {"100,000", make_batch(root + "/huge", "h", 100000, {16})},
  };
  long first_added = 0;
  for (const PeakCase &peak : peaks) {
    Batch unread = peak.batch;
    unread.switches = {"-x"};
    long converting = converter_peak_kb(program, peak.batch);
    long added = converting - converter_peak_kb(program, unread);
    if (&peak == &peaks[0]) {
      first_added = added;
    }
    double extra_gifs = static_cast<double>(peak.batch.icons.size() - peaks[0].batch.icons.size());
    std::printf(
        "peak memory (max RSS), %-12s%6ld KiB; converting adds %ld KiB to the same arguments "
        "unread",
        peak.label, converting, added);
    if (extra_gifs > 0) {
      std::printf(", %.0f bytes per GIF beyond the 10 files'",
                  static_cast<double>(added - first_added) * 1024 / extra_gifs);
    }
    std::printf("\n");
    remove_gifs(peak.batch);
  }
  print_tree_peaks(program, root);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1 && std::string(argv[1]) == "--launch") {
    return launch(argv);
  }
  const int runs = argc > 1 ? std::max(1, static_cast<int>(std::strtol(argv[1], nullptr, 10))) : 5;
  const std::string program = converter_path();
  const char *tmp = std::getenv("TMPDIR");
  const std::string root = std::string(tmp != nullptr ? tmp : "/tmp") + "/korvane-bench";
  std::filesystem::remove_all(root);
  std::printf("converter %s, files in %s\n", program.c_str(), root.c_str());
  print_times(program, root, runs);
  print_peaks(program, root);
  std::filesystem::remove_all(root);
  return 0;
}
