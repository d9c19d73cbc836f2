#!/bin/sh
# The manual page as plain text, for readers without man: rendered at 78 columns, without the
# terminal's bold and underline (neither escape codes nor overstrikes). With "windows", the
# manual for Windows: the same page with the register W set.
# usage: manual-text.sh MANUAL [windows]
set -eu
register=
[ "${2:-}" = windows ] && register=-rW1
# shellcheck disable=SC2086  # the register is one word or none
groff -man -Tutf8 -rLL=78n -rHY=0 $register -P-cbou "$1"
