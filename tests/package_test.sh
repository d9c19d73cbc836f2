#!/usr/bin/env bash
# cpack -G DEB builds the package: its fields, its contents, and the program it holds works.
# usage: package_test.sh BUILD_DIR ICON
set -euo pipefail
build=$1 icon=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

(cd "$build" && cpack -G DEB -B "$root/out" >/dev/null 2>&1)
deb=$(ls "$root"/out/*.deb)
[ "$(basename "$deb")" = "korvane_1.0_$(dpkg --print-architecture).deb" ] ||
  { echo "package file: $deb"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = korvane ] || { echo "package name"; exit 1; }
[ "$(dpkg-deb -f "$deb" Version)" = 1.0 ] || { echo "version"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q 'libgif7' || { echo "no dependency on giflib"; exit 1; }
dpkg-deb -f "$deb" Description | grep -q 'GIF87a' || { echo "no description"; exit 1; }
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
echo "$contents"
for file in ./usr/bin/korvane ./usr/share/man/man1/korvane.1.gz \
  ./usr/share/bash-completion/completions/korvane; do
  grep -q -x -F "$file" <<<"$contents" || { echo "missing from the package: $file"; exit 1; }
done

dpkg-deb -x "$deb" "$root/unpacked"
cp "$icon" "$root/sample.ico"
report=$(cd "$root" && setsid -w "$root/unpacked/usr/bin/korvane" sample.ico </dev/null | tail -n 1)
[ "$report" = "sample.ico => sample.GIF" ] || { echo "report: $report"; exit 1; }
echo "1 passed, 0 failed"
