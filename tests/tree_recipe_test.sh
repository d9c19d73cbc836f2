#!/usr/bin/env bash
# The whole-tree recipe of the README and of the manual, run as written on a tree shaped like a
# real collection, gives every icon's GIF the name that one run over all of the tree's icons in
# the byte order of their paths gives it (the web page's run), with the same report lines in
# the same order, the GIFs in the output tree and the icons' folders left as they were.
# usage: tree_recipe_test.sh KORVANE SOURCE_DIR MANUAL_TEXT
set -euo pipefail
korvane=$1 source=$2 manual=$3
# shellcheck source=tests/script_support.sh
. "$source/tests/script_support.sh"
mkdir "$root/bin"
ln -s "$(realpath "$korvane")" "$root/bin/korvane"
export PATH="$root/bin:$PATH"

# The README's block after its whole-tree item, and the manual's line of it, as a reader would
# copy them.
# shellcheck disable=SC2016  # the backquotes are Markdown's
sed -n '/^- \*\*A whole tree/,/^  ```$/p' "$source/README.md" | sed -n '/^  ```sh$/,/^  ```$/p' |
  sed '1d;$d; s/^  //' >"$root/readme.sh"
grep -m1 'korvane .*-r -ogifs icons > report.txt$' "$manual" | sed 's/^ *//' >"$root/manual.sh"
for recipe in readme manual; do
  grep -q 'korvane -a -r -ogifs icons > report.txt' "$root/$recipe.sh" ||
    fail "no recipe found in the $recipe"
done

# Folders with spaces, a line end, a switch-like name and no icons; names whose first 8
# characters collide, in upper and lower case, whose order differs between byte order and a
# dictionary's; a file that is no icon.
tree=$root/tree
mkdir -p "$tree/icons/sub dir" "$tree/icons/"$'new\nline' "$tree/icons/-m4" "$tree/icons/empty" \
  "$tree/icons/deep/er"
examples=("$source"/examples/*.ico)
n=0
for icon in a.ico longname1.ico longname2.ico LONGNAME3.ICO "sub dir/x.ico" "sub dir/longnameb.ico" \
  "sub dir/longnameB.ico" $'new\nline/y.ico' -m4/z.ico -m4/@z.ico deep/er/longnamea.ico \
  deep/er/longnameB.ico deep/longnameX.Ico; do
  cp "${examples[n % ${#examples[@]}]}" "$tree/icons/$icon"
  n=$((n + 1))
done
echo "not an icon" >"$tree/icons/sub dir/notes.txt"
head -c 100 "${examples[0]}" >"$tree/icons/deep/cut.ico"

# One run over every icon of the tree, named in the byte order of their paths.
expect() {
  local folder=$root/one
  rm -rf "$folder" && cp -r "$tree" "$folder"
  local icons
  mapfile -d '' icons < <(cd "$folder" && find icons -type f -iname '*.ico' -print0 | LC_ALL=C sort -z)
  (cd "$folder" && setsid -w korvane "$@" "${icons[@]}" </dev/null >"$root/one.out" 2>&1) || true
}

for switches in "-a" ""; do
  # shellcheck disable=SC2086  # no switch, or one
  expect $switches
  # Each GIF's line names it in the output tree.
  grep ' => ' "$root/one.out" | sed 's| => \([^[]\)| => gifs/\1|' >"$root/one.lines"
  [ "$(grep -c ' => .*GIF$' "$root/one.lines")" -ge 12 ] || fail "the one run converted too little"
  (cd "$root/one" && find . -type f -name '*.GIF' -print0 | LC_ALL=C sort -z) >"$root/gifs"
  for recipe in readme manual; do
    folder=$root/$recipe
    rm -rf "$folder" && cp -r "$tree" "$folder"
    # As written, and without -a for the first image of each icon.
    script=$root/$recipe-run$switches.sh
    sed "s/korvane -a /korvane $switches /" "$root/$recipe.sh" >"$script"
    (cd "$folder" && LANG=C.UTF-8 bash "$script" </dev/null) || fail "the $recipe's recipe failed"
    grep ' => ' "$folder/report.txt" | cmp -s - "$root/one.lines" ||
      fail "the $recipe's recipe '$switches': other report lines: $(grep ' => ' "$folder/report.txt" | diff - "$root/one.lines")"
    rm "$folder/report.txt"
    diff -r "$tree" "$folder" -x gifs >/dev/null || fail "the $recipe's recipe changed the icons' tree"
    (cd "$folder/gifs" && find . -type f -print0 | LC_ALL=C sort -z) | cmp -s - "$root/gifs" ||
      fail "the $recipe's recipe '$switches' made other GIFs"
    while IFS= read -r -d '' gif; do
      cmp -s "$root/one/$gif" "$folder/gifs/$gif" || fail "$recipe '$switches': $gif differs"
    done <"$root/gifs"
  done
done
echo "1 passed, 0 failed"
