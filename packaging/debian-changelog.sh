#!/bin/sh
# Writes CHANGELOG.md as a Debian changelog, the form a native package's changelog.gz has:
# one entry for each released version, its sections, items and other lines as they stand.
# usage: debian-changelog.sh CHANGELOG.md "MAINTAINER <ADDRESS>"
set -eu
changelog=$1 maintainer=$2

entry_end() {
  printf '\n -- %s  %s\n' "$maintainer" "$(LC_ALL=C date -u -R -d "$1 00:00:00")"
}

version='' date=''
while IFS= read -r line; do
  case $line in
    '## ['*'] - '*)
      [ -z "$version" ] || { entry_end "$date"; echo; }
      version=${line#'## ['}; version=${version%%]*}; date=${line##* - }
      printf 'korvane (%s) unstable; urgency=medium\n\n' "$version"
      ;;
    '## '*) ;;
    '### '*) [ -z "$version" ] || printf '  %s:\n' "${line#'### '}" ;;
    '- '*) [ -z "$version" ] || printf '  * %s\n' "${line#'- '}" ;;
    '  '*) [ -z "$version" ] || printf '    %s\n' "${line#'  '}" ;;
    '') ;;
    *) [ -z "$version" ] || printf '  %s\n' "$line" ;;
  esac
done <"$changelog"
[ -z "$version" ] || entry_end "$date"
