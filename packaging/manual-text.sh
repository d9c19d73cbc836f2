#!/bin/sh
# The manual page as plain text, for readers without man: rendered at 78 columns, without the
# terminal's bold and underline (neither escape codes nor overstrikes).
# usage: manual-text.sh MANUAL
set -eu
groff -man -Tutf8 -rLL=78n -rHY=0 -P-cbou "$1"
