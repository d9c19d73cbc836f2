#!/usr/bin/env bash
# Every command line that README.txt and the manual for Windows show, run under Wine as
# cmd.exe runs a batch file (where %d is written %%d, as the texts say), without a console,
# in a fixture folder on C: with korvane.exe in C:\Korvane: each does what its text says.
# usage: WINEPREFIX=DIR windows_commands_test.sh KORVANE_EXE SOURCE_DIR
set -euo pipefail
exe=$1 source=$2
# shellcheck source=tests/script_support.sh
. "$(dirname "$0")/script_support.sh"
export WINEDEBUG=-all WINEPATH='C:\Korvane'
drive=$WINEPREFIX/drive_c
mkdir -p "$drive/Korvane"
cp "$exe" "$drive/Korvane/korvane.exe"
work=$drive/korvane-commands
# shellcheck disable=SC2154  # root is script_support.sh's
trap 'rm -rf "$root" "$work" "$drive/Korvane" "$drive/d" "$drive"/[ab].ico "$drive"/[ab].GIF' EXIT

# The commands as the texts show them: README.txt's indented lines that start the program or
# a for loop, and the manual's examples.
mapfile -t commands < <(
  sed -n 's/^    \(C:\\Korvane\\korvane .*\|for .*\)$/\1/p' "$source/packaging/README-windows.txt"
  sed -n '/^EXAMPLES/,/^[A-Z]/s/^              \(korvane .*\|for .*\)$/\1/p' \
    "$source/docs/korvane-windows.txt")
[ "${#commands[@]}" -ge 8 ] || fail "only ${#commands[@]} commands found in the texts"

# A fixture folder: icons in it, in a subfolder, in a folder with a space, and in a tree.
fixture() {
  rm -rf "$work" && mkdir -p "$work/sub" "$work/My Icons" "$work/icons/sub"
  cp "$source/examples/tiles32.ico" "$work/a.ico"
  cp "$source/examples/smiley16.ico" "$work/b.ico"
  cp "$source/examples/tiles32.ico" "$work/sub/f.ico"
  cp "$source/examples/tiles32.ico" "$work/My Icons/c.ico"
  cp "$source/examples/rings64.ico" "$work/icons/d.ico"
  cp "$source/examples/smiley16.ico" "$work/icons/sub/e.ico"
  printf -- '-m4 -b2\r\n/t0\r\n' >"$work/big.opt"
  # As Notepad saves it as "Unicode": UTF-16LE behind a byte-order mark.
  printf '/m4 /b2\r\n' | iconv -f ASCII -t UTF-16 >"$work/big.txt"
  [ "$(head -c 2 "$work/big.txt" | od -An -tx1)" = " ff fe" ] || fail "big.txt is not UTF-16LE"
}

# Runs text as a batch file in folder, without a console, so that no key is waited for.
run_batch() {
  local folder=$1 text=$2
  printf '@echo off\r\n%s\r\n' "${text//%d/%%d}" >"$folder/run.bat"
  (cd "$folder" && setsid -w wine cmd /c run.bat </dev/null >"$root/out" 2>"$root/err") || true
  rm -f "$folder/run.bat"
}

# A GIF87a of width pixels (0: any) with background index background (empty: any).
gif() {
  local file=$work/$1 width=${2:-0} background=${3:-}
  [ -f "$file" ] || fail "'$command' made no $1"
  [ "$(head -c 6 "$file")" = GIF87a ] || fail "'$command': $1 is no GIF87a"
  local header
  read -r -a header < <(od -An -tu1 -j6 -N6 "$file")
  [ "$width" = 0 ] || [ $((header[0] + 256 * header[1])) = "$width" ] ||
    fail "'$command': $1 is $((header[0] + 256 * header[1])) pixels wide, not $width"
  [ -z "$background" ] || [ "${header[5]}" = "$background" ] ||
    fail "'$command': $1 has background ${header[5]}, not $background"
}

none() {
  [ ! -e "$work/$1" ] || fail "'$command' made $1"
}

reported() {
  grep -q -F "$1" "$work/report.txt" || fail "'$command': report.txt does not say $1"
}

for command in "${commands[@]}"; do
  fixture
  run_batch "$work" "$command"
  case $command in
    'C:\Korvane\korvane *.ico') gif a.GIF 32 && gif b.GIF 16 && none sub/f.GIF ;;
    'C:\Korvane\korvane *.ico > report.txt')
      gif a.GIF && reported 'a.ico => a.GIF' && reported 'b.ico => b.GIF' ;;
    'C:\Korvane\korvane /a /r /ogifs icons > report.txt')
      gif gifs/icons/d.GIF 64 && gif gifs/icons/sub/e.GIF 16 && none icons/d.GIF && none a.GIF &&
        reported 'icons\sub\e.ico => gifs\icons\sub\e.GIF' ;;
    'korvane /m4 *.ico') gif a.GIF 128 && gif b.GIF 64 ;;
    'korvane /t15 *.ico') gif a.GIF 32 && gif b.GIF 16 ;;
    'korvane a.ico /m2 /b2 /c5 b.ico') gif a.GIF 32 0 && gif b.GIF 32 2 ;;
    'C:\Korvane\korvane @big.txt *.ico') gif a.GIF 128 2 && gif b.GIF 64 2 ;;
    'korvane @big.opt icons\*.ico > report.txt')
      gif icons/d.GIF 256 2 && none a.GIF && reported 'icons\d.ico => icons\d.GIF' ;;
    'korvane "My Icons"\*.ico') gif 'My Icons/c.GIF' 32 && none a.GIF ;;
    'korvane /a /r /ogifs icons')
      gif gifs/icons/d.GIF 64 && gif gifs/icons/sub/e.GIF 16 && none icons/d.GIF && none gifs/a.GIF ;;
    *) fail "no check for the command '$command'" ;;
  esac
done

# What the texts say of /?: unquoted it is a pattern, and with a file C:\d present
# "korvane /? a.ico" in C:\ reads the file /d as an icon and goes on with a.ico; in quotes it
# shows the usage screen and converts nothing.
: >"$drive/d"
cp "$source/examples/tiles32.ico" "$drive/a.ico"
command='korvane /? a.ico'
run_batch "$drive" "$command"
grep -q -x '/d => \[ICO read error - perhaps not "common" ICO format?\]' "$root/out" ||
  fail "'$command' in C:\\ did not read /d: $(cat "$root/out")"
[ -f "$drive/a.GIF" ] || fail "'$command' made no a.GIF"
rm -f "$drive/a.GIF"
command='korvane "/?" a.ico'
run_batch "$drive" "$command"
[ ! -e "$drive/a.GIF" ] || fail "'$command' converted a.ico"
grep -q '^USAGE: korvane' "$root/out" || fail "'$command' showed no usage screen"
# ... and the files named before it are converted, after the prompt.
cp "$source/examples/smiley16.ico" "$drive/b.ico"
command='korvane b.ico "/?" a.ico'
run_batch "$drive" "$command"
grep -q '^Press ESC to quit' "$root/out" || fail "'$command' showed no prompt"
[ -f "$drive/b.GIF" ] || fail "'$command' did not convert b.ico"
[ ! -e "$drive/a.GIF" ] || fail "'$command' converted a.ico"
rm -f "$drive/b.ico" "$drive/b.GIF"
echo "1 passed, 0 failed"
