# shellcheck shell=bash
# Sourced by the shell tests: a temporary folder $root, removed when the test ends, and fail,
# which says why and closes with the line that CI reads.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
  echo "$*"
  echo "0 passed, 1 failed"
  exit 1
}
