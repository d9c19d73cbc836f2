#!/usr/bin/env bash
# The bash completion offers the switches, response files after @, and icons and directories.
# usage: completion_test.sh COMPLETION
set -euo pipefail
source "$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
touch a.ico B.ICO notes.txt 'with space.ico'
mkdir sub

failed=0
check() {  # check WORD EXPECTED...: the completions of WORD, sorted, one per argument
  local word=$1
  shift
  COMP_WORDS=(korvane "$word")
  COMP_CWORD=1
  _korvane
  local got expected
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
  expected=$(printf '%s\n' "$@" | sort)
  [ "$got" = "$expected" ] || { echo "completing '$word': got [$got], expected [$expected]"; failed=1; }
}
check "" a.ico B.ICO 'with space.ico' sub
check - -? -d -m -b -c -t
check -m -m
check w 'with space.ico'
check @n @notes.txt
check @ @a.ico @B.ICO @notes.txt '@with space.ico' @sub
[ $failed = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $failed
