#!/usr/bin/env bash
# Runs a Windows program under Wine, in the prefix WINEPREFIX names, with the Wine server that
# wine_server.sh started for the whole test run. Wine's own messages are kept out of the
# program's output, and shown only when the program fails.
# usage: WINEPREFIX=DIR wine_run.sh PROGRAM [ARGUMENT...]
set -uo pipefail
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
noise=$(mktemp)
trap 'rm -f "$noise"' EXIT
wine "$@" 2>"$noise"
status=$?
[ $status = 0 ] || cat "$noise" >&2
exit $status
