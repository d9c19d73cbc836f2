#!/usr/bin/env bash
# The Windows program under Wine and the Linux program convert the same icons, under several
# settings, into the same GIFs, byte for byte, with the same report lines and error texts.
# usage: WINEPREFIX=DIR same_gifs_test.sh LINUX_KORVANE KORVANE_EXE SOURCE_DIR
set -euo pipefail
linux=$1 windows=$2 source=$3
# shellcheck source=tests/script_support.sh
# shellcheck source=tests/script_support.sh
. "$source/tests/script_support.sh"
export WINEDEBUG=-all LANG=C.UTF-8
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1

# The icons the test suite's writer made for the fuzzers and the examples, a spoilt one, a
# name in UTF-8, and one whose GIF cannot be made.
mkdir "$root/icons"
for icon in "$source"/fuzz/corpus/icon/* "$source"/examples/*.ico; do
  name=${icon##*/}
  cp "$icon" "$root/icons/${name%.ico}.ico"
done
# Each seed is two bytes of settings and then the icon (one of them of several images).
for seed in "$source"/fuzz/corpus/icon/*; do
  tail -c +3 "$seed" >"$root/icons/${seed##*/}-icon.ico"
done
cp "$source/examples/tiles32.ico" "$root/icons/$(printf '\xc3\xa9t\xc3\xa9').ico"
head -c 300 "$source/examples/rings64.ico" >"$root/icons/cut.ico"
cp "$source/examples/smiley16.ico" "$root/icons/blocked.ico"
mkdir "$root/icons/blocked.GIF"

# Runs one converter without a console in a fresh copy of the icons; prints the folder.
convert() {
  local folder=$root/$1
  shift
  rm -rf "$folder" && cp -r "$root/icons" "$folder"
  (cd "$folder" && setsid -w "$@" >../out 2>../err </dev/null) || true
  # The usage screen holds each build's own date; the rest must agree.
  sed -n '/^Press ESC/,$p' "$root/out" >"$folder.out"
  mv "$root/err" "$folder.err"
}

for switches in "" "-m3 -t0 -c5 -b3" "-d -m16 -t15 -c2" "-g -w -m2 -c5 -b4" "-a" "-a -d -w -g -t3" \
  "-a -p" "-p -g -d -m2 -b3 -c1"; do
  # shellcheck disable=SC2086  # the switches are words of their own
  (cd "$root/icons" && printf '%s\n' $switches *.ico) >"$root/arguments"
  mapfile -t arguments <"$root/arguments"
  convert linux "$linux" "${arguments[@]}"
  convert windows wine "$windows" "${arguments[@]}"
  cmp "$root/linux.out" "$root/windows.out" ||
    fail "report lines differ with '$switches': $(diff "$root/linux.out" "$root/windows.out" | head -20)"
  cmp "$root/linux.err" "$root/windows.err" ||
    fail "error texts differ with '$switches': $(cat -A "$root/linux.err" "$root/windows.err")"
  grep -q ' => .*\.GIF$' "$root/linux.out" || fail "nothing was converted with '$switches'"
  case $switches in
  -a*) grep -q ' => several.*-48\.GIF$' "$root/linux.out" || fail "no image of several with '$switches'" ;;
  esac
  (cd "$root/linux" && find . -name '*.GIF' -type f | sort) >"$root/gifs"
  (cd "$root/windows" && find . -name '*.GIF' -type f | sort) | cmp - "$root/gifs" ||
    fail "the GIFs made differ with '$switches'"
  while IFS= read -r gif; do
    cmp "$root/linux/$gif" "$root/windows/$gif" || fail "$gif differs with '$switches'"
  done <"$root/gifs"
done

# A pattern of 2,000 icons that the Windows program expands itself, against the shell's
# expansion for the Linux one: the same report lines (in the directory's order there, so
# compared sorted) and the same GIFs.
rm -rf "$root/icons" && mkdir "$root/icons"
samples=("$source"/examples/*.ico)
for ((i = 0; i < 2000; i++)); do
  cp "${samples[i % ${#samples[@]}]}" "$root/icons/b$i.ico"
done
rm -rf "$root/linux" && cp -r "$root/icons" "$root/linux"
(cd "$root/linux" && setsid -w "$linux" ./*.ico >../all 2>&1 </dev/null) || true
sed -n '/^Press ESC/,$p' "$root/all" | sed 's|\./||g' | sort >"$root/linux.out"
convert windows wine "$windows" '*.ico'
sort "$root/windows.out" >"$root/windows.sorted"
cmp "$root/linux.out" "$root/windows.sorted" || fail "a pattern of 2,000 icons: report lines differ"
[ "$(grep -c ' => b[0-9]*\.GIF$' "$root/windows.sorted")" = 2000 ] ||
  fail "a pattern of 2,000 icons: not every icon was converted"
for ((i = 0; i < 2000; i += 7)); do
  cmp "$root/linux/b$i.GIF" "$root/windows/b$i.GIF" || fail "b$i.GIF differs"
done
echo "1 passed, 0 failed"
