#include "convert/convert_named.h"

#include <memory>
#include <string>
#include <vector>

#include "convert/convert_icon.h"
#include "convert/folder_names.h"
#include "convert/folder_walk.h"
#include "convert/output_tree.h"
#include "convert/shown_name.h"
#include "platform/console.h"

namespace {

// The tree of the -o in force, kept open from one name to the next.
std::unique_ptr<OutputTree> output_tree;

OutputTree *tree_for(const Settings &settings) {
  if (settings.output_tree.empty()) {
    return nullptr;
  }
  if (output_tree == nullptr || output_tree->root() != settings.output_tree) {
    output_tree = std::make_unique<OutputTree>(settings.output_tree);
  }
  return output_tree.get();
}

void folder_line(const std::string &path, const char *what) {
  std::string storage;
  print_out("%s => [%s]\n", shown_name(path.c_str(), &storage), what);
}

// "[no .ico, .exe, .dll, .icl or .cpl file in the folder]", of the endings a walk takes.
std::string nothing_to_convert(const Settings &settings) {
  std::vector<std::string> endings{".ico"};
  if (settings.palette_images) {
    endings.emplace_back(".cur");
  }
  if (settings.all_images) {
    endings.insert(endings.end(), {".exe", ".dll", ".icl", ".cpl"});
  }
  std::string text = "no ";
  for (size_t i = 0; i < endings.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == endings.size() ? " or " : ", ") + endings[i];
  }
  return text + " file in the folder";
}

// Every icon below the folder, its GIFs beside it or in the tree's folder of the same path,
// below the folder's own last name.
bool walk(const Settings &settings, const char *name, OutputTree *tree) {
  FileId output;
  const bool skips_output = tree != nullptr && tree->open_root(&output);
  const std::string last_name = last_folder_name(name);
  GifPlace gifs;
  gifs.tree = tree;
  WalkVisitor visitor;
  visitor.skipped = skips_output ? &output : nullptr;
  visitor.wanted = [&settings](const std::string &file) {
    return walked_file_name(file, settings);
  };
  size_t unreadable = 0;  // lines that say why nothing was found
  visitor.unreadable = [&unreadable](const std::string &path) {
    folder_line(path, "folder could not be read");
    ++unreadable;
  };
  visitor.file = [&](const WalkedFile &file) {
    if (tree != nullptr) {
      gifs.below.assign(last_name.empty() ? 0 : 1, last_name);
      gifs.below.insert(gifs.below.end(), file.below->begin(), file.below->end());
      gifs.folder_part = folder_part_of(tree->root());
      for (const std::string &folder : gifs.below) {
        gifs.folder_part += folder_part_of(folder);
      }
    }
    convert_icon(settings, file.path.c_str(), nullptr, IconPlace{file.folder, &gifs});
  };
  visitor.skipped_named = [&unreadable](const std::string &path) {
    folder_line(path, "the output folder itself: not walked");
    ++unreadable;
  };
  size_t found = 0;
  if (!walk_folder(name, visitor, &found)) {
    return false;
  }
  if (found == 0 && unreadable == 0) {
    folder_line(name, nothing_to_convert(settings).c_str());
  }
  return true;
}

}  // namespace

void convert_named(const Settings &settings, const char *name) {
  OutputTree *tree = tree_for(settings);
  if (settings.walk_folders && walk(settings, name, tree)) {
    return;
  }
  GifPlace gifs;
  gifs.tree = tree;
  if (tree != nullptr) {
    gifs.folder_part = folder_part_of(tree->root());
  }
  convert_icon(settings, name, nullptr, IconPlace{nullptr, &gifs});
}

void forget_output_tree() {
  output_tree.reset();
}
