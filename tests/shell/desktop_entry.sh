#!/usr/bin/env bash
# The desktop entry and the MIME types as the desktop's own tools read them,
# and caliprog's command line. Skipped (77) without desktop-file-utils.
set -u
fail() { echo "FAIL: $*"; exit 1; }
command -v desktop-file-validate >/dev/null || { echo "SKIP: desktop-file-validate missing"; exit 77; }
desktop="$SRC/packaging/caliprog.desktop"
mime="$SRC/packaging/caliprog-mime.xml"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate hints: $out"
mains=$(sed -n 's/^Categories=//p' "$desktop" | tr ';' '\n' \
  | grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility')
[ "$mains" = 1 ] || fail "$mains main categories"
grep -qx 'Exec=caliprog %F' "$desktop" || fail "runs: $(grep ^Exec "$desktop")"

if command -v xmllint >/dev/null; then
  xmllint --noout "$mime" || fail "caliprog-mime.xml is not well-formed"
fi
# The entry opens the types the package declares, no more, no fewer.
declared=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime" | sort)
opened=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)
[ -n "$declared" ] && [ "$declared" = "$opened" ] || fail "MimeType= '$opened', declared '$declared'"
if command -v update-mime-database >/dev/null; then
  mkdir -p "$work/mime/packages"
  cp "$mime" "$work/mime/packages/caliprog.xml"
  update-mime-database "$work/mime" >"$work/update.log" 2>&1 || fail "update-mime-database: $(cat "$work/update.log")"
  ! grep -qi 'warning\|error' "$work/update.log" || fail "update-mime-database: $(cat "$work/update.log")"
  for type in $declared; do
    grep -qx "$type" "$work/mime/types" || fail "$type not in the database"
  done
  # What a file manager calls a file, beside the system's own types: the
  # caliper's data by its first line whatever its name, a camera's .raw left
  # alone. xdg-mime (through File::MimeInfo) lets a glob win over magic
  # below priority 80; gio weighs them otherwise.
  printf 'V,2.5.1\r\nT,Stand,0\r\n' > "$work/stand.raw"
  cp "$work/stand.raw" "$work/stand.dat"
  printf 'IIU\0\x08\0\0\0camera' > "$work/photo.raw"
  for case in "stand.raw application/x-caliprog-data" "stand.dat application/x-caliprog-data" \
              "photo.raw !application/x-caliprog-data"; do
    set -- $case
    for tool in xdg-mime gio; do
      command -v $tool >/dev/null || continue
      case $tool in
        xdg-mime) got=$(XDG_DATA_DIRS="$work:/usr/share" XDG_DATA_HOME="$work/none" xdg-mime query filetype "$work/$1") ;;
        gio) got=$(XDG_DATA_DIRS="$work:/usr/share" XDG_DATA_HOME="$work/none" gio info -a standard::content-type "$work/$1" \
                   | sed -n 's/.*content-type: //p') ;;
      esac
      if [ "${2#!}" != "$2" ]; then
        [ "$got" != "${2#!}" ] || fail "$tool calls $1 $got"
      else
        [ "$got" = "$2" ] || fail "$tool calls $1 '$got', not $2"
      fi
    done
  done
fi

export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
out=$("$BIN/caliprog" --version 2>/dev/null) || fail "--version exited $?"
[ "$out" = "caliprog 2.5.3" ] || fail "--version printed '$out'"
"$BIN/caliprog" --help 2>/dev/null | grep -q 'FILE\.\.\.' || fail "--help names no files"
# Both answer without a display, as over ssh: no window system is reached.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$BIN/caliprog" --version 2>"$work/err") \
  || fail "--version without a display exited $?: $(cat "$work/err")"
[ "$out" = "caliprog 2.5.3" ] || fail "--version without a display printed '$out'"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$BIN/caliprog" --help 2>"$work/err" | grep -q 'FILE\.\.\.' \
  || fail "--help without a display: $(cat "$work/err")"
"$BIN/caliprog" --no-such-option 2>"$work/err"; rc=$?
[ $rc -eq 2 ] || fail "unknown option exited $rc"
grep -q "^caliprog: Unknown option 'no-such-option'" "$work/err" || fail "unknown option said: $(cat "$work/err")"
echo "desktop entry: ok"
