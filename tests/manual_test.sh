#!/usr/bin/env bash
# The manual page renders without a warning, as the Linux manual and as the Windows one, and
# documents every switch of the usage screen.
# usage: manual_test.sh MANUAL PROGRAM
set -euo pipefail
manual=$1 program=$2
failed=0

warnings=$(groff -ww -z -man "$manual" 2>&1; groff -ww -z -man -rW1 "$manual" 2>&1)
[ -z "$warnings" ] || { echo "groff warns: $warnings"; failed=1; }
warnings=$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "man warns: $warnings"; failed=1; }

# The usage screen, from a run without a terminal and without arguments.
usage=$(setsid -w "$program" </dev/null || true)
switches=$(printf '%s\n' "$usage" | sed -n 's/^ -\(.\).*/\1/p')
[ "$(echo "$switches" | wc -l)" -ge 6 ] || { echo "no switches found on the usage screen"; exit 1; }
for letter in $switches; do
  # An entry of OPTIONS: .TP, then the switch in bold (with its value in italics).
  if ! grep -A1 -x '\.TP' "$manual" | grep -E "^\.BI? \\\\-[$letter]( N)?\$" >/dev/null; then
    echo "switch -$letter of the usage screen is not in the manual's OPTIONS"
    failed=1
  fi
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "RESPONSE FILES" OUTPUT "EXIT STATUS" FILES \
  EXAMPLES NOTES; do
  grep -q -x "\.SH \"\?$section\"\?" "$manual" || { echo "no section $section"; failed=1; }
done
[ $failed = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $failed
