#!/usr/bin/env bash
# The Windows zip holds the program and its three documents, and the program needs no DLL that
# every Windows does not have: no giflib, libstdc++, libgcc or winpthread beside it.
# usage: windows_package_test.sh KORVANE_EXE ZIP
set -euo pipefail
exe=$1 zip=$2
# shellcheck source=tests/script_support.sh
. "$(dirname "$0")/script_support.sh"

held=$(zipinfo -1 "$zip" | sort | tr '\n' ' ')
[ "$held" = "CHANGELOG.md LICENSE README.md korvane.exe " ] || fail "the zip holds: $held"
unzip -q "$zip" korvane.exe -d "$root"
cmp "$exe" "$root/korvane.exe" || fail "the zip's korvane.exe is not the one built"

dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$dlls" ] || fail "no DLL names read from $exe"
while read -r dll; do
  case ${dll,,} in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *) fail "korvane.exe needs $dll" ;;
  esac
done <<<"$dlls"
echo "1 passed, 0 failed"
