#!/usr/bin/env bash
# cmake --install into a temporary DESTDIR, then the installed program converts an icon.
# usage: install_test.sh BUILD_DIR ICON
set -euo pipefail
build=$1 icon=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR="$root/dest" cmake --install "$build" --prefix /usr/local >/dev/null
for file in bin/korvane share/man/man1/korvane.1.gz share/bash-completion/completions/korvane \
  share/doc/korvane/copyright share/doc/korvane/changelog.gz; do
  [ -f "$root/dest/usr/local/$file" ] || { echo "not installed: $file"; exit 1; }
done
grep -q 'korvane - convert' <<<"$(man -l "$root/dest/usr/local/share/man/man1/korvane.1.gz" 2>&1)"

mkdir "$root/work"
cp "$icon" "$root/work/sample.ico"
report=$(cd "$root/work" && setsid -w "$root/dest/usr/local/bin/korvane" -m2 sample.ico </dev/null |
  tail -n 1)
[ "$report" = "sample.ico => sample.GIF" ] || { echo "report: $report"; exit 1; }
[ "$(head -c 6 "$root/work/sample.GIF")" = GIF87a ] || { echo "no GIF written"; exit 1; }
echo "1 passed, 0 failed"
