#!/usr/bin/env bash
# Runs the whole-program tests that need no pseudo-terminal on the Windows build under Wine, and
# the prompt on Wine's console: the Linux build's test program, starting korvane.exe in place of
# korvane.
# usage: WINEPREFIX=DIR program_tests_under_wine.sh PROGRAM_TESTS KORVANE_EXE
#
# Left out, as Windows or Wine cannot do them: the batches of 10,000 and 60,000 names, which
# no Windows command line holds (32,767 characters; there the program expands a pattern
# itself, which same_gifs_test.sh runs at 2,000 icons); the shell's own expansion, which on
# Windows is the program's; and a folder swapped again and again during the run, where Wine,
# which keeps the names a file was opened by, gives every icon GIF error 1.
set -euo pipefail
tests=$1
export KORVANE_EXE=$2 KORVANE_PROGRAM
KORVANE_PROGRAM="$(cd "$(dirname "$0")" && pwd)/wine_korvane.sh"
export WINEDEBUG=-all
# The Wine server is wine_server.sh's, started before the first test of the run.
"$tests" --gtest_brief=1 --gtest_filter="$(printf '%s:' \
  Collections.AThousandIconsInOneFolderEachGetTheirOwnGif \
  Collections.HostileTreesAndEnvironmentsGetNothingWrittenWhereItMustNotBe \
  Collections.NamesThatLookLikeSwitchesAreIconsWhenAPatternFindsThem \
  Collections.WindowsPatternsTakeWhatDirWouldList \
  Faults.AFullDiskWhileTheLinesAreWrittenFailsOneFileAndTheNextIsWritten \
  Faults.AFullDiskAtCloseFailsOneFileAndTheNextIsWritten \
  Faults.FifosFoldersAndDevicesNeverHangTheRun \
  Faults.ProgramsThatMultiplyTheirCountsStayWithinTheirBounds \
  TerminalTest.WithoutATerminalTheRunGoesOnAsIfAKeyWasPressed \
  TerminalTest.RedirectedOutputIsWrittenIn512ByteBlocks \
  TerminalTest.GifErrorsGoToStandardErrorAndTheRunGoesOn \
  Walks.EachGifGoesWhereItsIconAndTheSwitchesSay \
  Walks.NamesFollowTheRulesOfEachFolderTheyLandIn \
  Walks.HostileTreesGetALineOrTheirSilenceAndNothingOutsideTheOutputChanges \
  Walks.UnderWindowsHiddenFilesAreLeftOutAndLongPathsConvert \
  Walks.UnderWindowsDrivesAndPatternsNameWhereTheGifsGo \
  Walks.AnOutputFolderTooLongForAResponseFileEndsTheRun \
  WineConsole.AKeyGoesOnAndEscEndsTheRun)"
