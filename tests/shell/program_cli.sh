#!/usr/bin/env bash
# caliprog-cli program check / program rewrite: read as Open does, validate
# as Save does, write as Save does.
set -u
cli="$BIN/caliprog-cli"
example="$SRC/tests/data/program/worked-example.prg"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# expect CODE OUTPUT-LINE ARGS...: the exit code and the first line printed
expect() {
  local code=$1 line=$2; shift 2
  local out rc
  out=$("$cli" "$@" 2>"$work/err"); rc=$?
  [ $rc -eq "$code" ] || fail "$* exited $rc (stdout '$out', stderr '$(cat "$work/err")')"
  [ "$(head -n1 <<<"$out")" = "$line" ] || fail "$* printed '$out'"
}

crlf() { printf '%s\r\n' "$@"; }

expect 0 "$example: valid" program check "$example"

crlf 'V,2.5,P,,0,,1,0000,' 'T,Plot,0,3,0' 'T,Size,0,9,0' 'M,Dia,2,3' >"$work/h4.prg"
expect 1 "$work/h4.prg: batch field 2: Length must be 1..8" program check "$work/h4.prg"
expect 1 "$work/h4.prg: batch field 2: Länge muss zwischen 1 und 8 liegen" program check "$work/h4.prg" --language 3000

crlf 'V,2.5,P,,0,,1,0000,' 'E,A,0,2' 'E,Owner,1,5' >"$work/lot.prg"
expect 1 "$work/lot.prg: lot field 2: if type is TXT at least 1 value in the valuelist is required" \
  program check "$work/lot.prg"

crlf 'V,2.5,P,,0,,1,0000,' 'T,A,0,2' 'M,A,0,3,,,,,,,,1<=2' 'M,B' >"$work/m10.prg"
expect 1 "$work/m10.prg: measure field 1: Error in AskIf field" program check "$work/m10.prg"

# A read that stops at a misfit is refused, naming the line and why; rewrite
# then writes nothing.
crlf 'T,A,0,2' 'M,B,99,1' 'T,C,0,99' >"$work/stop.prg"
expect 1 "" program check "$work/stop.prg"
grep -q 'stop.prg: line 2: an unknown type code' "$work/err" || fail "no note of the stop: $(cat "$work/err")"
expect 1 "" program rewrite "$work/stop.prg" "$work/stopped.prg"
[ ! -e "$work/stopped.prg" ] || fail "rewrite wrote a table read in part"
crlf 'E,A,0,1' 'E,B,0,1' 'E,C,0,1' 'E,D,0,1' 'E,E,0,1' 'E,F,0,1' >"$work/six.prg"
expect 1 "" program check "$work/six.prg"
grep -q 'line 6: more than 5 lot fields' "$work/err" || fail "sixth E line: $(cat "$work/err")"

# The language stored by the windows counts; --language overrides it.
mkdir -p "$work/config/Velkor"
printf '[General]\nlanguage=3000\ndefaultSettings=0\n' >"$work/config/Velkor/Caliprog2.conf"
XDG_CONFIG_HOME="$work/config" expect 1 "$work/h4.prg: batch field 2: Länge muss zwischen 1 und 8 liegen" \
  program check "$work/h4.prg"
XDG_CONFIG_HOME="$work/config" expect 1 "$work/h4.prg: batch field 2: Length must be 1..8" \
  program check "$work/h4.prg" --language 1000

# Attribute 2 comes back as a plain decimal, never in exponent form.
for value in 100000 0.0001 1; do
  crlf "V,2.5,P,D,0,$value,1,0000," 'T,A,0,2' >"$work/a2.prg"
  expect 0 "" program rewrite "$work/a2.prg" "$work/a2-out.prg"
  head -1 "$work/a2-out.prg" | grep -q "^V,2.5,P,D,0,$value,1,0000," \
    || fail "attribute 2 $value: $(head -1 "$work/a2-out.prg")"
done

# Any other text is no table (no V line, no field): refused, the file named.
printf 'Vendor,Price\r\nPine,12\r\n' >"$work/prices.txt"
: >"$work/empty.prg"
for f in prices.txt empty.prg; do
  expect 1 "" program check "$work/$f"
  grep -q "^caliprog-cli: $work/$f: not a table: the file has no V line and no field.$" "$work/err" \
    || fail "$f: $(cat "$work/err")"
  expect 1 "" program rewrite "$work/$f" "$work/none.prg"
  [ ! -e "$work/none.prg" ] || fail "rewrite wrote a table from $f"
done

# Stored files the check accepts: the ready tables; a file saved with a
# byte-order mark; values longer than typing allows, kept whole and noted.
for ready in inventory stock; do
  expect 0 "$SRC/data/tables/$ready.prg: valid" program check "$SRC/data/tables/$ready.prg"
done
printf '\xef\xbb\xbf' | cat - "$example" >"$work/bom.prg"
expect 0 "$work/bom.prg: valid" program check "$work/bom.prg"
crlf 'V,2.5,P,,0,,1,0000,' 'M,Temp,0,3,,-1000,0,,,,,' 'M,Long,0,5,,10000,99999,,,,,' >"$work/long.prg"
expect 0 "$work/long.prg: valid" program check "$work/long.prg"
grep -q "^caliprog-cli: $work/long.prg: measure field 1: Min. is longer than its box takes when typed; it is kept whole.$" \
  "$work/err" || fail "no note of the long minimum: $(cat "$work/err")"
expect 0 "" program rewrite "$work/long.prg" "$work/long-out.prg"
grep -q $'^M,Long,0,5,,10000,99999,,,,,\r$' "$work/long-out.prg" || fail "long values not kept: $(cat "$work/long-out.prg")"

expect 2 "" program check "$work/missing.prg"
grep -q 'missing.prg' "$work/err" || fail "unclear error: $(cat "$work/err")"
# --language: the nine languages offered, never the stub (7000) nor a
# number that is no language; the message names the choices.
for base in 1500 7000 abc -1000; do
  expect 2 "" program check "$example" --language "$base"
  grep -q "^caliprog-cli: --language takes a language base: one of 0, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 9000$" "$work/err" \
    || fail "--language $base: $(cat "$work/err")"
done
for base in 0 9000; do expect 0 "$example: valid" program check "$example" --language "$base"; done
expect 2 "" program check

# Several files: one line each, named; the exit code is the worst of them.
out=$("$cli" program check "$example" "$work/h4.prg" "$work/stop.prg" "$work/long.prg" 2>"$work/err"); rc=$?
[ $rc -eq 1 ] || fail "several files exited $rc"
[ "$out" = "$example: valid
$work/h4.prg: batch field 2: Length must be 1..8
$work/long.prg: valid" ] || fail "several files printed '$out'"
grep -q "stop.prg: line 2" "$work/err" || fail "no note of the stop among several: $(cat "$work/err")"
out=$("$cli" program check "$work/h4.prg" "$work/missing.prg" "$example" 2>"$work/err"); rc=$?
[ $rc -eq 2 ] || fail "an unreadable file among several exited $rc"
[ "$(tail -n1 <<<"$out")" = "$example: valid" ] || fail "files after an unreadable one unchecked: '$out'"
expect 2 "" program check - - <"$example"

# Rewrite: the same file, with attribute 2 printed back as a number.
expect 0 "" program rewrite "$example" "$work/out.prg"
sed '1s/,0,,1,0000,/,0,0,1,0000,/' "$example" >"$work/expected.prg"
cmp -s "$work/out.prg" "$work/expected.prg" || fail "rewritten file differs"

# Finnish words, through the caliper mapping (ä is byte 0x84).
expect 0 "" program rewrite "$example" "$work/fi.prg" --language 0
grep -q $'^W,0,0,0\r$' "$work/fi.prg" || fail "no Finnish W,0,0 line"
grep -q $'^W,1,1,Er\x84\r$' "$work/fi.prg" || fail "Finnish word not mapped"

# A failed check leaves OUT as it was.
printf 'EARLIER' >"$work/kept.prg"
expect 1 "batch field 2: Length must be 1..8" program rewrite "$work/h4.prg" "$work/kept.prg"
[ "$(cat "$work/kept.prg")" = EARLIER ] || fail "OUT was touched"

expect 2 "" program rewrite "$example" "$work/no/such/dir.prg"
grep -q 'not saved' "$work/err" || fail "unclear write error: $(cat "$work/err")"
# A pipe or a device given as OUT is written into, never replaced by a file.
mkfifo "$work/pipe.prg"
cat "$work/pipe.prg" >"$work/from-pipe.prg" &
reader=$!
expect 0 "" program rewrite "$example" "$work/pipe.prg"
wait $reader
[ -p "$work/pipe.prg" ] || fail "the pipe was replaced"
cmp -s "$work/from-pipe.prg" "$work/expected.prg" || fail "the pipe's reader got other bytes"
expect 0 "" program rewrite "$example" /dev/null
[ -c /dev/null ] || fail "/dev/null is no longer a device"
echo "program cli: ok"
