#!/usr/bin/env bash
# Runs a Windows program under Wine, in the prefix WINEPREFIX names (made on first use), with
# one Wine server kept for a whole test run. Wine's own messages are kept out of the program's
# output, and shown only when the program fails.
# usage: WINEPREFIX=DIR wine_run.sh PROGRAM [ARGUMENT...]
set -uo pipefail
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
wineserver -p30 >/dev/null 2>&1
noise=$(mktemp)
trap 'rm -f "$noise"' EXIT
wine "$@" 2>"$noise"
status=$?
[ $status = 0 ] || cat "$noise" >&2
exit $status
