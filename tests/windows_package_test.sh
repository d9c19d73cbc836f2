#!/usr/bin/env bash
# The Windows zip holds the program, the web page and their documents in plain ASCII with CR LF
# line ends, the program is stripped and carries its version, and it needs no DLL that every
# Windows does not have: no giflib, libstdc++, libgcc or winpthread beside it.
# usage: windows_package_test.sh KORVANE_EXE ZIP SOURCE_DIR VERSION PAGE
set -euo pipefail
exe=$1 zip=$2 source=$3 version=$4 page=$5
# shellcheck source=tests/script_support.sh
. "$(dirname "$0")/script_support.sh"

held=$(zipinfo -1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
[ "$held" = "CHANGELOG.txt LICENSE.txt README.txt korvane.exe korvane.html korvane.txt " ] ||
  fail "the zip holds: $held"
unzip -q "$zip" -d "$root"
cmp "$exe" "$root/korvane.exe" || fail "the zip's korvane.exe is not the one built"
cmp "$page" "$root/korvane.html" || fail "the zip's korvane.html is not the web build's page"

# type, more and Notepad show ASCII right in every code page of a console.
for text in CHANGELOG.txt LICENSE.txt README.txt korvane.txt; do
  [ -s "$root/$text" ] || fail "$text is empty"
  ! LC_ALL=C grep -q $'[^\r]$\|^$' "$root/$text" || fail "$text has a line not ended by CR LF"
  ! LC_ALL=C grep -n -m 3 $'[^\x01-\x7f]' "$root/$text" || fail "$text has bytes outside ASCII"
done
grep -q 'korvane\.html' "$root/korvane.txt" || fail "korvane.txt does not name the page"
! grep -q 'build-web\|\./dev' "$root/korvane.txt" || fail "korvane.txt gives source-tree advice"
cmp <(tr -d '\r' <"$root/korvane.txt") "$source/docs/korvane-windows.txt" ||
  fail "korvane.txt is not the manual for Windows"
! grep -q '/dev/tty\|setsid\|find icons\|umask\|\[a-m\]' "$root/korvane.txt" ||
  fail "korvane.txt gives Linux-only advice"
cmp <(tr -d '\r' <"$root/LICENSE.txt") "$source/LICENSE" || fail "LICENSE.txt is not the licence"
grep -q "korvane \*\.ico" "$root/README.txt" || fail "README.txt does not show korvane *.ico"
! grep -q '::' "$root/README.txt" || fail "README.txt has a :: comment, which cmd.exe would take"
! grep -q 'apt-get\|\./dev\|man korvane' "$root/README.txt" || fail "README.txt speaks to Linux"

! grep -q '\.debug' <<<"$(x86_64-w64-mingw32-objdump -h "$exe")" || fail "korvane.exe has debug sections"
grep -q 'longPathAware>true' <(strings -n 8 "$exe") || fail "korvane.exe declares no long paths"
# The resource's texts are in UTF-16, which strings -el lists.
resource=$(strings -n 3 -el "$exe")
for field in ProductName Korvane ProductVersion FileVersion "$version"; do
  grep -q -x -F "$field" <<<"$resource" || fail "no $field in the version resource"
done

dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$dlls" ] || fail "no DLL names read from $exe"
while read -r dll; do
  case ${dll,,} in
    kernel32.dll | ntdll.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *) fail "korvane.exe needs $dll" ;;
  esac
done <<<"$dlls"
echo "1 passed, 0 failed"
