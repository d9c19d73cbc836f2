#!/usr/bin/env bash
# Every relative link of the README and of docs/ leads to a file of the repository, as the
# repository's web view resolves it: from the folder of the page that holds the link.
# usage: links_test.sh SOURCE
set -euo pipefail
cd "$1"
failed=0 checked=0
for page in README.md docs/*.md; do
  # Markdown links and images, and the src of HTML images; addresses with a scheme, and
  # anchors within the page, are not files.
  while IFS= read -r target; do
    target=${target%%#*}
    [ -n "$target" ] || continue
    checked=$((checked + 1))
    [ -e "$(dirname "$page")/$target" ] || { echo "$page: no file $target"; failed=1; }
  done < <(grep -o -E '\]\([^)]+\)|src="[^"]+"' "$page" | sed -E 's/^\]\(//; s/\)$//; s/^src="//; s/"$//' |
    grep -v -E '^[a-z]+:')
done
[ "$checked" -gt 0 ] || { echo "no links found"; exit 1; }
[ $failed = 0 ] && echo "$checked links, 1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $failed
