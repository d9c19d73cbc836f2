#!/usr/bin/env bash
# Two builds of the package from the same sources in different folders are byte-identical when
# SOURCE_DATE_EPOCH is set, and the usage screen's build date is then that date. Given giflib's
# source, the same for two Windows builds (korvane.exe and its zip) or two builds of the web
# page (korvane.html); the Windows zip ships the page given.
# usage: reproducible_test.sh SOURCE_DIR [GIFLIB_SOURCE_DIR [windows PAGE|web]]
set -euo pipefail
source=$1 giflib=${2:-} platform=${3:-windows} page=${4:-}
# shellcheck source=tests/script_support.sh
. "$(dirname "$0")/script_support.sh"

export SOURCE_DATE_EPOCH=1766361600  # 2025-12-22 00:00:00 UTC
if [ -n "$giflib" ]; then
  if [ "$platform" = web ]; then
    toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
    outputs=(korvane.html)
  else
    toolchain=$source/cmake/mingw-w64.cmake
    outputs=(korvane.exe 'korvane-*-win64.zip')
  fi
  for build in first second/elsewhere; do
    dir="$root/$build"
    cmake -S "$source" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKORVANE_GIFLIB_SOURCE="$giflib" \
      -DKORVANE_PAGE="$page" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)" >/dev/null
  done
  for output in "${outputs[@]}"; do
    # shellcheck disable=SC2086  # the zip's name is a pattern
    cmp "$root"/first/$output "$root"/second/elsewhere/$output || fail "the two $output differ"
  done
  echo "1 passed, 0 failed"
  exit 0
fi
for build in first second/elsewhere; do
  dir="$root/$build"
  cmake -S "$source" -B "$dir" -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$dir" --parallel "$(nproc)" >/dev/null
  (cd "$dir" && cpack -G DEB -B "$dir/out" >/dev/null 2>&1)
done
first=$(ls "$root"/first/out/*.deb)
second=$(ls "$root"/second/elsewhere/out/*.deb)
cmp "$first" "$second" || fail "the two packages differ"

dpkg-deb -x "$first" "$root/unpacked"
usage=$(setsid -w "$root/unpacked/usr/bin/korvane" </dev/null || true)  # status 1: no files
stamp=$(sed -n 's/^KORVANE Version [^ ]* \(.\{20\}\) .*/\1/p' <<<"$usage")
[ "$stamp" = "$(LC_ALL=C date -u -d "@$SOURCE_DATE_EPOCH" '+%b %e %Y %H:%M:%S')" ] ||
  fail "build date on the usage screen: $stamp"
echo "1 passed, 0 failed"
