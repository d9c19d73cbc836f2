#!/usr/bin/env bash
# The plain-text manual in docs/ is the manual page as it renders now; with "windows", the
# manual for Windows.
# usage: manual_text_test.sh MANUAL TEXT [windows]
set -euo pipefail
manual=$1 text=$2 variant=${3:-}
if ! diff -u "$text" <(sh "$(dirname "$0")/../packaging/manual-text.sh" "$manual" "$variant"); then
  echo "$text is not the manual as it renders now; ./dev manual writes it again"
  echo "0 passed, 1 failed"
  exit 1
fi
echo "1 passed, 0 failed"
