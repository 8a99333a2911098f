#!/usr/bin/env bash
# cmake --install into a temporary prefix: the layout, and the installed
# programs finding their data there rather than in the build tree.
set -u
build=$(cd "$BIN/.." && pwd)
work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" HOME="$work/home"
mkdir -p "$HOME"
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "install: $(tail "$work/install.log")"
for f in bin/caliprog bin/caliprog-cli bin/caliper-sim; do
  [ -x "$prefix/$f" ] || fail "$f missing or not executable"
done
share="$prefix/share/caliprog"
for f in cubic.val InterpreterWords.txt ExtraWords.txt reports/sovel1.dat reports/sovel1.dev; do
  [ -s "$share/$f" ] || fail "share/caliprog/$f missing"
done
ls "$share"/*.pdf >/dev/null 2>&1 || fail "no manuals in share/caliprog"
desktop="$prefix/share/applications/caliprog.desktop"
[ -s "$desktop" ] || fail "no desktop entry"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -s "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icon '$icon' not installed"
grep -q '^Exec=caliprog' "$desktop" || fail "desktop entry runs: $(grep ^Exec "$desktop")"
grep -q 'application/x-caliprog-program' "$prefix/share/mime/packages/caliprog.xml" 2>/dev/null \
  || fail "MIME types not installed in share/mime/packages"
for f in share/man/man1/caliprog.1.gz share/man/man1/caliprog-cli.1.gz share/man/man1/caliper-sim.1.gz \
         share/bash-completion/completions/caliprog-cli share/bash-completion/completions/caliper-sim \
         share/doc/velkor-caliprog/copyright share/doc/velkor-caliprog/changelog.gz; do
  [ -s "$prefix/$f" ] || fail "$f not installed"
done

# The installed programs look for their data beside bin/, so only the
# installed copy can answer here.
cli="$prefix/bin/caliprog-cli"
# Rewriting a program reads the installed word files.
"$cli" program rewrite "$SRC/tests/data/e2e/stand7.prg" "$work/out.prg" 2>"$work/err" \
  || fail "installed program rewrite exited $?: $(cat "$work/err")"
[ -s "$work/out.prg" ] || fail "no program written"
# The stock report with the installed class table and template; the
# inventory copies the installed cubic.val into the user's folder.
"$cli" stock "$SRC/tests/data/calc/stock.raw" --xlsx "$work/stock.xlsx" 2>"$work/err" \
  || fail "installed stock exited $?: $(cat "$work/err")"
head -c 2 "$work/stock.xlsx" | grep -q PK || fail "stock workbook is not a zip"
"$cli" inventory "$SRC/tests/data/calc/inventory.raw" --xlsx "$work/inv.xlsx" 2>"$work/err" \
  || fail "installed inventory exited $?: $(cat "$work/err")"
cmp -s "$(find "$work/data" -name cubic.val | head -n 1)" "$share/cubic.val" \
  || fail "the user's cubic.val is not the installed one"

# The workbench starts offscreen and waits at its receive window; it does not
# end by itself, so it passes when it is still running after a while.
QT_QPA_PLATFORM=offscreen "$prefix/bin/caliprog" >"$work/gui.log" 2>&1 &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || fail "caliprog ended at start: $(cat "$work/gui.log")"
kill "$pid"; wait "$pid" 2>/dev/null; pid=
echo "install prefix: ok"
