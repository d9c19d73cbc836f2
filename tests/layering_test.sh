#!/usr/bin/env bash
# Includes point one way: the run loop and the entry at the top, then the command line and the
# converter, then the icon reader and the platform layer. The converter sees only the settings
# and the identity texts of the command line. Every system call is in the platform layer.
# usage: layering_test.sh SOURCE_DIR "PLATFORM..." "CONCERN..." ["PLATFORM:CONCERN..."]
# The last list names the halves a platform borrows from the POSIX one instead of having its own.
set -euo pipefail
cd "$1"
read -r -a platforms <<<"$2"
read -r -a concerns <<<"$3"
read -r -a borrowed <<<"${4:-}"

# A folder, and what its files may include besides the headers of their own folder.
rules=(
  "cli:platform/"
  "convert:cli/settings.h cli/identity.h icon/ platform/"
  "icon:platform/"
  "platform:"
)
failed=0
for rule in "${rules[@]}"; do
  folder=${rule%%:*} allowed=${rule#*:}
  while IFS=: read -r file header; do
    ok=0
    for prefix in "$folder/" $allowed; do
      [[ $header == "$prefix"* ]] && ok=1
    done
    [ $ok = 1 ] || { echo "$file includes $header"; failed=1; }
  done < <(grep -H -o '^#include "[^"]*"' "$folder"/*.cpp "$folder"/*.h | sed 's/#include "\(.*\)"/\1/')
done
# Above the platform layer: no system header, no code for one system only, and no platform's
# half or name.
halves=$(printf '%s\|' "${platforms[@]}")
for file in ./*.cpp ./*.h cli/* convert/* icon/*; do
  if grep -n -E '^#include <([^>]*/[^>]*|[^>]*\.h)>' "$file" | grep -v '<gif_lib\.h>'; then
    echo "$file includes a system header"
    failed=1
  fi
  if grep -n -E '^#if.*(_WIN32|_WIN64|__MINGW|__linux|__unix|__APPLE__|_MSC_VER|_POSIX|__EMSCRIPTEN__)' "$file"; then
    echo "$file holds code for one system only"
    failed=1
  fi
  if grep -n "^#include \"platform/[^\"]*_\(${halves%\\|}\)\.h\"" "$file"; then
    echo "$file includes a platform's own half"
    failed=1
  fi
done
# The platform layer: each concern has its header and one half for each platform the build
# knows, and every half is a concern's.
for concern in "${concerns[@]}"; do
  [ -f "platform/$concern.h" ] || { echo "the concern $concern has no header"; failed=1; }
  for platform in "${platforms[@]}"; do
    if [[ " ${borrowed[*]} " == *" $platform:$concern "* ]]; then
      [ -f "platform/${concern}_$platform.cpp" ] &&
        { echo "the concern $concern has a $platform half it borrows"; failed=1; }
      [ -f "platform/${concern}_posix.cpp" ] ||
        { echo "the concern $concern has no POSIX half to lend $platform"; failed=1; }
    else
      [ -f "platform/${concern}_$platform.cpp" ] ||
        { echo "the concern $concern has no $platform half"; failed=1; }
    fi
  done
done
for platform in "${platforms[@]}"; do
  for half in platform/*_"$platform".cpp; do
    [ -e "$half" ] || continue
    concern=${half#platform/}
    concern=${concern%_"$platform".cpp}
    [[ " ${concerns[*]} " == *" $concern "* ]] || { echo "$half is no concern's half"; failed=1; }
  done
done
[ $failed = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $failed
