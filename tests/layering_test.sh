#!/usr/bin/env bash
# Includes point one way: the run loop and the entry at the top, then the command line and the
# converter, then the icon reader and the platform layer. The converter sees only the settings
# and the identity texts of the command line. Every system call is in the platform layer.
# usage: layering_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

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
# Above the platform layer: no system header and no code for one system only.
for file in ./*.cpp ./*.h cli/* convert/* icon/*; do
  if grep -n -E '^#include <([^>]*/[^>]*|[^>]*\.h)>' "$file" | grep -v '<gif_lib\.h>'; then
    echo "$file includes a system header"
    failed=1
  fi
  if grep -n -E '^#if.*(_WIN32|_WIN64|__MINGW|__linux|__unix|__APPLE__|_MSC_VER|_POSIX)' "$file"; then
    echo "$file holds code for one system only"
    failed=1
  fi
done
# The platform layer: each concern has its header and one half for each kind of system.
for half in platform/*_posix.cpp; do
  concern=${half%_posix.cpp}
  [ -f "${concern}_windows.cpp" ] || { echo "$half has no Windows half"; failed=1; }
done
for half in platform/*_windows.cpp; do
  [ -f "${half%_windows.cpp}_posix.cpp" ] || { echo "$half has no POSIX half"; failed=1; }
done
[ $failed = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $failed
