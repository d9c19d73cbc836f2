#!/usr/bin/env bash
# cpack -G DEB builds the package: its fields, its contents, its hardening, lintian's verdict,
# and the program it holds works.
# usage: package_test.sh BUILD_DIR ICON VERSION
set -euo pipefail
build=$1 icon=$2 version=$3
# shellcheck source=tests/script_support.sh
. "$(dirname "$0")/script_support.sh"

(cd "$build" && cpack -G DEB -B "$root/out" >/dev/null 2>&1) || fail "cpack failed"
deb=$(ls "$root"/out/*.deb)
[ "$(basename "$deb")" = "korvane_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "package file: $deb"
[ "$(dpkg-deb -f "$deb" Package)" = korvane ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version"
grep -q 'libgif7' <<<"$(dpkg-deb -f "$deb" Depends)" || fail "no dependency on giflib"
grep -q 'GIF87a' <<<"$(dpkg-deb -f "$deb" Description)" || fail "no description"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
echo "$contents"
for file in ./usr/bin/korvane ./usr/share/man/man1/korvane.1.gz \
  ./usr/share/bash-completion/completions/korvane ./usr/share/doc/korvane/copyright \
  ./usr/share/doc/korvane/changelog.gz; do
  grep -q -x -F "$file" <<<"$contents" || fail "missing from the package: $file"
done

dpkg-deb -x "$deb" "$root/unpacked"
program="$root/unpacked/usr/bin/korvane"
changes=$(zcat "$root/unpacked/usr/share/doc/korvane/changelog.gz")
[ "$(head -n 1 <<<"$changes")" = "korvane ($version) unstable; urgency=medium" ] ||
  fail "the changelog does not start at this version: $changes"
sections=$(readelf -S -W "$program")
! grep -q -E ' \.(symtab|debug_info|comment) ' <<<"$sections" || fail "not stripped: $sections"
# Captured first: grep -q would end a pipe early, which pipefail takes for a failure.
header=$(readelf -h "$program") dynamic=$(readelf -d "$program")
segments=$(readelf -l -W "$program") symbols=$(readelf --dyn-syms -W "$program")
grep -q 'DYN (Position-Independent Executable' <<<"$header" || fail "not PIE"
grep -q -E 'BIND_NOW|FLAGS.*NOW' <<<"$dynamic" || fail "not bound at start"
grep -q GNU_RELRO <<<"$segments" || fail "no read-only relocations"
grep -q '__[a-z]*_chk' <<<"$symbols" || fail "no fortified calls"

# Every tag fails the test, but those that the default maintainer address brings (in the
# control file and in the changelog's signature line).
tags=$(lintian -I --tag-display-limit 0 \
  --suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog "$deb" 2>&1 |
  grep -v '^running with root privileges' || true)
[ -z "$tags" ] || fail "lintian: $tags"

cp "$icon" "$root/sample.ico"
report=$(cd "$root" && setsid -w "$program" sample.ico </dev/null | tail -n 1)
[ "$report" = "sample.ico => sample.GIF" ] || fail "report: $report"
echo "1 passed, 0 failed"
