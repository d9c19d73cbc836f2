#include <cstdlib>
#include <cstring>

#include "cli/settings.h"

// The copy holds the pointers and the texts in one block, so the run owns its arguments.
char **copy_arguments(int argc, char *const *argv) {
  size_t text_size = 0;
  for (int i = 0; i < argc; ++i) {
    text_size += std::strlen(argv[i]) + 1;
  }
  size_t table_size = (static_cast<size_t>(argc) + 1) * sizeof(char *);
  char *block = static_cast<char *>(std::malloc(table_size + text_size));
  if (block == nullptr) {
    return nullptr;
  }
  char **table = reinterpret_cast<char **>(block);
  char *text = block + table_size;
  for (int i = 0; i < argc; ++i) {
    size_t size = std::strlen(argv[i]) + 1;
    std::memcpy(text, argv[i], size);
    table[i] = text;
    text += size;
  }
  table[argc] = nullptr;
  return table;
}
