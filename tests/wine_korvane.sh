#!/usr/bin/env bash
# The Windows build of the program under Wine, as a program the tests can start in place of the
# Linux one: KORVANE_EXE names it, WINEPREFIX the prefix.
export WINEDEBUG=-all LANG=C.UTF-8
# Windows has no signal for a file-size limit: a write past it fails, as on a full disk. Wine
# writes through Linux, whose SIGXFSZ would end it, so it starts with the signal ignored.
trap '' XFSZ
exec wine "$KORVANE_EXE" "$@"
