#!/usr/bin/env bash
# The Windows build of the program under Wine, as a program the tests can start in place of the
# Linux one: KORVANE_EXE names it, WINEPREFIX the prefix.
export WINEDEBUG=-all LANG=C.UTF-8
exec wine "$KORVANE_EXE" "$@"
