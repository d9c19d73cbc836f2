#!/bin/sh
# The manual page as plain text, for readers without man: rendered at 78 columns, without the
# terminal's bold and underline (neither escape codes nor overstrikes). With "windows", the
# manual for Windows: the same page with the register W set, in plain ASCII, which a console's
# type and more show right in every code page.
# usage: manual-text.sh MANUAL [windows]
set -eu
register='' device=utf8
[ "${2:-}" = windows ] && register=-rW1 device=ascii
# shellcheck disable=SC2086  # the register is one word or none
groff -man -T"$device" -rLL=78n -rHY=0 $register -P-cbou "$1"
