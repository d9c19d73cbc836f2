/*
 * Maps the text in one call into a copy of equal length, and returns it unchanged if that call
 * fails.
 */
#include "platform/upper_case_windows.h"

#include <windows.h>

std::u16string upper_case(std::u16string_view text) {
  std::u16string upper(text);
  const int size = static_cast<int>(text.size());
  // LCMapStringEx rejects a source length of zero, so empty text skips it.
  if (size > 0 &&
      LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE,
                    reinterpret_cast<const wchar_t *>(text.data()), size,
                    reinterpret_cast<wchar_t *>(upper.data()), size, nullptr, nullptr, 0) != size) {
    upper = text;
  }
  return upper;
}
