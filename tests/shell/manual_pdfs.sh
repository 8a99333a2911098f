#!/usr/bin/env bash
# The built user manuals: a title page with the program's version, a contents
# page whose page numbers lead to the chapters, a number at the foot of every
# later page, bookmarks for the chapters in the source's order, and the
# pictures in the workbench manual.
set -u
command -v pdfinfo >/dev/null || { echo "SKIP: poppler-utils is not installed"; exit 77; }
build=$(cd "$BIN/.." && pwd)
py=/usr/bin/python3  # Debian's, where python3-pikepdf is installed
fail() { echo "FAIL: $*"; exit 1; }
version=$(sed -n 's/^project(.* VERSION \([0-9.]*\).*/\1/p' "$SRC/CMakeLists.txt")

# The bookmarks, one a line: depth, page index from 0, title.
outline() {
  "$py" - "$1" <<'PY'
import sys, pikepdf
with pikepdf.open(sys.argv[1]) as pdf:
    pages = {page.objgen: i for i, page in enumerate(pdf.pages)}
    def walk(items, depth):
        for item in items:
            print(f"{depth}\t{pages[item.destination[0].objgen]}\t{item.title}")
            walk(item.children, depth + 1)
    with pdf.open_outline() as tree:
        walk(tree.root, 1)
PY
}
# The text of a page, the font's ligatures spelt out.
# The text of a page, the font's ligatures (ﬁ, ﬂ, ﬀ, ﬃ, ﬄ) as letters again.
page_text() { pdftotext -layout -f "$2" -l "$2" "$1" - | sed 's/ﬃ/ffi/g; s/ﬄ/ffl/g; s/ﬁ/fi/g; s/ﬂ/fl/g; s/ﬀ/ff/g'; }

# The contents page's title in each manual's language.
declare -A contents_title=([0]="Sisällys" [1000]="Contents" [2000]="Índice" [3000]="Inhalt" [4000]="Obsah"
  [5000]="Содержание" [6000]="Table des matières" [8000]="Sumário" [9000]="Spis treści")
count=0
for pdf in "$build"/share/caliprog/*.pdf; do
  [ -e "$pdf" ] || break
  count=$((count + 1))
  name=$(basename "$pdf")
  case $name in
    *" PC "*) source=pc ;;
    *" Calipers and Data collectors "*) source=calipers ;;
    *) fail "$name: not a manual's name" ;;
  esac
  base=${name##* }; base=${base%.pdf}
  source="$SRC/docs/manual/$source-$base.md"

  pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
  [ "${pages:-0}" -ge 3 ] || fail "$name: $pages pages"
  page_text "$pdf" 1 | grep -q "Velkor Caliprog $version" || fail "$name: the title page lacks the version $version"
  for ((n = 2; n <= pages; n++)); do
    foot=$(page_text "$pdf" $n | grep -v '^[[:space:]]*$' | tail -n 1 | tr -d '[:space:]\f')
    [ "$foot" = "$n" ] || fail "$name: page $n ends with '$foot'"
  done

  marks=$(outline "$pdf") || fail "$name: no outline read"
  chapters=$(sed -n 's/^## \+//p' "$source")
  [ -n "$chapters" ] || fail "$source: no chapters"
  [ "$(printf '%s\n' "$marks" | awk -F'\t' '$1 == 1 {print $3}')" = "$chapters" ] \
    || fail "$name: the top bookmarks are not the chapters of $(basename "$source")"
  # Every chapter listed in the contents with the page its bookmark leads to,
  # and that page holding the chapter's heading.
  contents=$(page_text "$pdf" 2)
  grep -q "^ *${contents_title[$base]:-Contents}" <<<"$contents" || fail "$name: page 2 is not the contents"
  while IFS=$'\t' read -r depth index title; do
    [ "$depth" = 1 ] || continue
    number=$((index + 1))
    line=$(grep -F -- "$title" <<<"$contents" | head -n 1)
    [[ $line =~ ^\ *"$title"\ +$number$ ]] || fail "$name: the contents lack '$title ... $number'"
    page_text "$pdf" $number | grep -qF "$title" || fail "$name: '$title' is not on page $number"
  done <<<"$marks"
done
[ "$count" -eq "$(ls "$SRC"/docs/manual/*.md | wc -l)" ] || fail "$count manuals in $build/share/caliprog"

pc=$(ls "$build"/share/caliprog/*" PC "*.pdf | head -n 1)
images=$(pdfimages -list "$pc" | tail -n +3 | wc -l)
[ "$images" -ge 1 ] || fail "$(basename "$pc"): no pictures"
echo "OK: $count manuals"
