#!/usr/bin/env bash
# Icons inside programs and libraries, built with MinGW-w64's resource compiler and linkers
# (a 64-bit program, a 64-bit DLL with code, resource-only DLLs of 32 and 64 bits), and the
# test suite's own NE library: with -a every 16-colour image of every icon group is a GIF,
# named for its group, and each is the GIF that icoutils' wrestool's copy of the group, split
# into icons of one image, gives; an image that several groups list gives one GIF.
# usage: programs_test.sh KORVANE ICON_TOOL SOURCE_DIR
set -euo pipefail
korvane=$(realpath "$1") icon_tool=$(realpath "$2") source=$3
# shellcheck source=tests/script_support.sh
. "$source/tests/script_support.sh"
for tool in x86_64-w64-mingw32-windres x86_64-w64-mingw32-gcc x86_64-w64-mingw32-ld \
  i686-w64-mingw32-ld wrestool; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# Runs korvane in folder on the names given; prints the report lines.
run() {
  local folder=$1
  shift
  (cd "$folder" && setsid -w "$korvane" "$@" </dev/null 2>&1) | sed -n '/^Press ESC/,$p' | sed 1d
}

# The icons, and the programs that hold them. A quoted name goes first: the resource compiler
# joins a string to the string before it.
src=$root/src
mkdir "$src"
"$icon_tool" icons "$src"
cat >"$src/icons.rc" <<'EOF'
"my tool.v2" ICON "oblong.ico"
1 ICON "two.ico"
APPICON ICON "one48.ico"
7 ICON "deep.ico"
20 ICON "repeat.ico"
300 ICON "mixed.ico"
EOF
echo 'int main(void) { return 0; }' >"$src/main.c"
echo '7 ICON "deep.ico"' >"$src/deep.rc"
(
  cd "$src"
  x86_64-w64-mingw32-windres icons.rc -O coff -o icons.res
  x86_64-w64-mingw32-windres --target=pe-i386 icons.rc -O coff -o icons32.res
  x86_64-w64-mingw32-windres deep.rc -O coff -o deep.res
  x86_64-w64-mingw32-gcc -o prog.exe main.c icons.res
  x86_64-w64-mingw32-gcc -shared -o code.dll main.c icons.res
  x86_64-w64-mingw32-ld -shared --entry=0 -o res64.dll icons.res
  i686-w64-mingw32-ld -shared --entry=0 -o res32.icl icons32.res
  x86_64-w64-mingw32-gcc -o plain.exe main.c
  x86_64-w64-mingw32-gcc -o deep.exe main.c deep.res
) >"$root/build.log" 2>&1 || fail "the test programs could not be built: $(cat "$root/build.log")"
mkdir "$root/run"
cp "$src"/{prog.exe,code.dll,res64.dll,res32.icl,plain.exe,deep.exe} "$root/run/"
cp "$src/prog.exe" "$root/run/PROGRAM"

# The names and lines: the groups in the order the directory stores them (named ones first),
# a group's several 16-colour images with their size endings, a size again numbered, a group
# of another depth left out; the file's name decides nothing.
run "$root/run" -a prog.exe PROGRAM plain.exe deep.exe >"$root/lines"
expected="prog.exe => prog-APPICON.GIF
prog.exe => prog-MY_TOOL_V2.GIF
prog.exe => prog-1-32.GIF
prog.exe => prog-1-16.GIF
prog.exe => prog-20-32.GIF
prog.exe => prog-20-16.GIF
prog.exe => prog-20-32-3.GIF
prog.exe => prog-300.GIF
PROGRAM => PROGRAM-APPICON.GIF
PROGRAM => PROGRAM-MY_TOOL_V2.GIF
PROGRAM => PROGRAM-1-32.GIF
PROGRAM => PROGRAM-1-16.GIF
PROGRAM => PROGRAM-20-32.GIF
PROGRAM => PROGRAM-20-16.GIF
PROGRAM => PROGRAM-20-32-3.GIF
PROGRAM => PROGRAM-300.GIF
plain.exe => [ICO read error - perhaps not \"common\" ICO format?] (a program without icons)
deep.exe => [ICO read error - perhaps not \"common\" ICO format?] (a program with 1 icon, none of 16 colours)"
[ "$(cat "$root/lines")" = "$expected" ] ||
  fail "the lines of -a on programs: $(diff <(echo "$expected") "$root/lines")"
# Without -a a program is what it always was: no icon file.
[ "$(run "$root/run" prog.exe)" = 'prog.exe => [ICO read error - perhaps not "common" ICO format?]' ] ||
  fail "a program without -a: $(run "$root/run" prog.exe)"

# wrestool's copy of each group, split into icons of one image, each converted as an icon
# file: without -a where the usual run takes it, with -a where only -a does.
# The test suite's own NE library too, which wrestool reads as well: 2 GIFs, since its two
# groups share one image, which is converted once.
cp "$source/fuzz/corpus/program/ne" "$src/suite.icl"
programs=(prog.exe:8 code.dll:8 res64.dll:8 res32.icl:8 suite.icl:2)
# Wine's 64-bit shell32.dll, where Wine is installed: 184 groups with 504 16-colour images.
shell32=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/shell32.dll
case $(dpkg-query -W -f='${Version}' libwine 2>/dev/null) in
8.0*)
  cp "$shell32" "$src/shell32.dll"
  programs+=(shell32.dll:504)
  ;;
esac
for program in "${programs[@]}"; do
  count=${program#*:} program=${program%:*}
  for switches in "" "-g -m3 -c5"; do
    rm -rf "$root/mine" "$root/split" && mkdir "$root/mine" "$root/split"
    cp "$src/$program" "$root/mine/"
    # shellcheck disable=SC2086  # the switches are words of their own
    run "$root/mine" -a $switches "$program" >/dev/null
    # It warns of an NE icon padded to its alignment, which the group gives unpadded.
    wrestool -x -t 14 -o "$root/split" "$src/$program" 2>>"$root/wrestool.log" ||
      fail "wrestool could not read $program: $(cat "$root/wrestool.log")"
    # Short names of their own: the icons of one run are converted one run each.
    n=0
    for group in "$root/split"/*.ico; do
      n=$((n + 1))
      "$icon_tool" split "$group" "$root/split/$n" || fail "$group could not be split"
      rm "$group"
    done
    # One run for all (their names are short and unlike), then one with -a for those it left.
    # shellcheck disable=SC2086
    mapfile -t left < <(cd "$root/split" && run . $switches ./*.ico | grep -v '\.GIF$' | cut -d' ' -f1)
    if [ ${#left[@]} -gt 0 ]; then
      # shellcheck disable=SC2086
      run "$root/split" -a $switches "${left[@]}" >/dev/null
    fi
    mine=$(find "$root/mine" -name '*.GIF' | wc -l)
    [ "$mine" -eq "$count" ] || fail "$program '$switches': $mine GIFs, not $count"
    for gif in "$root"/mine/*.GIF; do sha256sum <"$gif"; done | cut -d' ' -f1 | LC_ALL=C sort -u >"$root/mine.sums"
    # An image that several groups list is one GIF; as sets, since two resources may hold the
    # same bytes.
    for gif in "$root"/split/*.GIF; do sha256sum <"$gif"; done | cut -d' ' -f1 | LC_ALL=C sort -u >"$root/split.sums"
    cmp -s "$root/mine.sums" "$root/split.sums" ||
      fail "$program '$switches': its GIFs are not those of wrestool's icons"
  done
done
echo "1 passed, 0 failed"
