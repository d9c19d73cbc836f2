#!/usr/bin/env bash
# Includes point one way: the two entries at the top (the program in app/, the page's in web/),
# neither knowing the other; then the command line and the converter; then the readers, which
# work on bytes alone, and the platform layer. The converter sees only the settings and the
# identity texts of the command line, and its GIF writer no file. Every system call is in the
# platform layer, and each build links a half of each concern it uses.
# usage: layering_test.sh SOURCE_DIR "CONCERN..." "BUILD=FILE..."...
# Each BUILD=FILE... names a build (posix, windows, web) and the files of platform/ it links,
# without ".cpp".
set -euo pipefail
cd "$1"
read -r -a concerns <<<"$2"
shift 2
builds=("$@")

# A group of files, and what they may include besides the headers of their own folder.
rules=(
  "app/*:cli/ convert/ platform/"
  "web/*:cli/ convert/ platform/"
  "cli/*:platform/"
  "convert/*:cli/settings.h cli/identity.h icon/ platform/"
  "convert/gif_sink.* convert/gif_writer.*:cli/settings.h cli/identity.h icon/ convert/gif_ convert/pixel_map.h"
  "icon/*:"
  "platform/*:"
)
failed=0
for rule in "${rules[@]}"; do
  files=${rule%%:*} allowed=${rule#*:}
  # shellcheck disable=SC2086
  set -- $files
  folder=${1%%/*}
  own="$folder/"
  [[ $files == *gif_* ]] && own=none/
  while IFS=: read -r file header; do
    ok=0
    for prefix in "$own" $allowed; do
      [[ $header == "$prefix"* ]] && ok=1
    done
    [ $ok = 1 ] || { echo "$file includes $header"; failed=1; }
  done < <(for file in "$@"; do
    case $file in *.cpp | *.h) grep -H -o '^#include "[^"]*"' "$file" || true ;; esac
  done | sed 's/#include "\(.*\)"/\1/')
done
# Above the platform layer: no system header, no code for one system only, and no platform's
# own half or helper.
names=()
for build in "${builds[@]}"; do names+=("${build%%=*}"); done
halves=$(printf '%s\|' "${names[@]}")
for file in app/* web/*.cpp web/*.h cli/* convert/* icon/*; do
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
# The platform layer. A build links, for each concern it uses, the half of its own platform or
# the POSIX one, and that half is the concern's; the program's builds (posix, windows) use
# every concern. Every file of platform/ is linked by some build, so no half lies there unused.
linked=" "
for build in "${builds[@]}"; do
  name=${build%%=*}
  read -r -a files <<<"${build#*=}"
  used=" "
  for file in "${files[@]}"; do
    linked+="$file "
    [ -f "platform/$file.cpp" ] || { echo "the $name build links platform/$file.cpp, which is missing"; failed=1; }
    for concern in "${concerns[@]}"; do
      if [ "$file" = "${concern}_$name" ] || [ "$file" = "${concern}_posix" ]; then
        [[ $used == *" $concern "* ]] && { echo "the $name build links two halves of $concern"; failed=1; }
        used+="$concern "
      fi
    done
  done
  for concern in "${concerns[@]}"; do
    [ -f "platform/$concern.h" ] || { echo "the concern $concern has no header"; failed=1; }
    if [ "$name" != web ] && [[ $used != *" $concern "* ]]; then
      echo "the $name build links no half of $concern"
      failed=1
    fi
  done
done
for file in platform/*.cpp; do
  file=${file#platform/}
  [[ $linked == *" ${file%.cpp} "* ]] || { echo "platform/$file is linked by no build"; failed=1; }
done
[ $failed = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $failed
