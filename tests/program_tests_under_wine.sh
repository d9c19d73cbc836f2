#!/usr/bin/env bash
# Runs the whole-program tests that need no pseudo-terminal on the Windows build under Wine, and
# the prompt on Wine's console: the Linux build's test program, starting korvane.exe in place of
# korvane.
# usage: WINEPREFIX=DIR program_tests_under_wine.sh PROGRAM_TESTS KORVANE_EXE
#
# Left out, as Windows or Wine cannot do them: the batches of 10,000 and 60,000 names, which
# no Windows command line holds (32,767 characters; there the program expands a pattern
# itself, which same_gifs_test.sh runs at 2,000 icons); a write that fails at close, which
# Wine's C runtime reports as a success; and the shell's own expansion, which on Windows is the
# program's.
set -euo pipefail
tests=$1
export KORVANE_EXE=$2 KORVANE_PROGRAM
KORVANE_PROGRAM="$(cd "$(dirname "$0")" && pwd)/wine_korvane.sh"
export WINEDEBUG=-all
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
# One server for the whole run, started here, outside the file-size limit of the full-disk
# test: a server that a test starts under it cannot save the registry and says so on the
# program's standard error. The server left by wineboot or an earlier test may end at any
# moment, so it is stopped first, and this one is kept until the tests are done.
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p
trap 'wineserver -k' EXIT
"$tests" --gtest_brief=1 --gtest_filter="$(printf '%s:' \
  Collections.AThousandIconsInOneFolderEachGetTheirOwnGif \
  Collections.HostileTreesAndEnvironmentsGetNothingWrittenWhereItMustNotBe \
  Collections.NamesThatLookLikeSwitchesAreIconsWhenAPatternFindsThem \
  Collections.WindowsPatternsTakeWhatDirWouldList \
  Faults.AFullDiskWhileTheLinesAreWrittenFailsOneFileAndTheNextIsWritten \
  Faults.FifosFoldersAndDevicesNeverHangTheRun \
  TerminalTest.WithoutATerminalTheRunGoesOnAsIfAKeyWasPressed \
  TerminalTest.RedirectedOutputIsWrittenIn512ByteBlocks \
  TerminalTest.GifErrorsGoToStandardErrorAndTheRunGoesOn \
  WineConsole.AKeyGoesOnAndEscEndsTheRun)"
