#!/usr/bin/env bash
# The build made a picture of every window the PC manual shows, each a PNG
# of a window's size, and the manuals name only pictures that are there:
# beside their source or among the pictures made.
set -u
build=$(cd "$BIN/.." && pwd)
screens="$build/manual-screens/1000"
fail() { echo "FAIL: $*"; exit 1; }

for name in receive load editor value-list gps-data language coefficient-table results \
    inventory-workbook stock-report stand-classes stand-heights; do
  picture="$screens/$name.png"
  [ -s "$picture" ] || fail "no picture $picture"
  size=$(python3 - "$picture" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read(24)
if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
    sys.exit("not a PNG")
print(*struct.unpack(">II", data[16:24]))
PY
) || fail "$name.png is not a PNG"
  read -r width height <<<"$size"
  [ "$width" -ge 150 ] && [ "$width" -le 1600 ] && [ "$height" -ge 100 ] && [ "$height" -le 1200 ] ||
    fail "$name.png is $width x $height pixels"
done

# Every manual, in every language, names only pictures made in its language.
for manual in "$SRC"/docs/manual/*.md; do
  base=$(basename "$manual" .md); base=${base##*-}
  named=$(grep -o '!\[[^]]*\]([^)]*)' "$manual" | sed 's/.*(\(.*\))/\1/')
  case $(basename "$manual") in pc-*) [ -n "$named" ] || fail "$(basename "$manual") names no pictures" ;; esac
  for picture in $named; do
    [ -f "$(dirname "$manual")/$picture" ] || [ -f "$build/manual-screens/$base/$picture" ] ||
      fail "$(basename "$manual") names $picture, which is neither beside it nor made"
  done
done
exit 0
