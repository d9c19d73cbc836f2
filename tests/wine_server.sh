#!/usr/bin/env bash
# One Wine server for a whole test run: started, with Wine's services, before the first test and
# stopped after the last. Started here, its standard streams and those of the services it
# starts are the null device, never a test's output (which they would hold open), and it is
# outside the file-size limit of the full-disk tests (under which it could not save the
# registry). It stays until stopped: a server that ended in the middle of the run would be
# started again by the next test, inside it.
# usage: WINEPREFIX=DIR wine_server.sh start|stop
set -euo pipefail
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case $1 in
  start)
    [ -d "$WINEPREFIX" ] || wineboot -i </dev/null >/dev/null 2>&1
    # Whatever server is left (wineboot's, an earlier run's) ends at a moment of its own: this
    # run's starts afresh.
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    wineserver -p </dev/null >/dev/null 2>&1
    # The first program started brings up the services; let that be this one.
    wine cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "usage: wine_server.sh start|stop" >&2
    exit 2
    ;;
esac
