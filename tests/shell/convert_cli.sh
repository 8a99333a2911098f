#!/usr/bin/env bash
# caliprog-cli convert writes what a receive saves, or nothing at all.
set -u
cli="$BIN/caliprog-cli"
data="$SRC/tests/data/transfer"
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The worked example, with a DC3 and noise after it as the caliper ends it.
{ cat "$data/example.trf"; printf '\023after the end'; } > "$work/received.dat"
"$cli" convert "$work/received.dat" --txt "$work/f.txt" --csv "$work/f.csv" \
    --raw "$work/f.raw" --xlsx "$work/f.xlsx" || fail "convert exited $?"

cmp -s "$work/f.raw" "$data/example.trf" || fail "raw output is not the bytes before the DC3"
[ "$(wc -l < "$work/f.txt")" -eq 11 ] || fail "text file has $(wc -l < "$work/f.txt") lines"
awk 'length($0) != 49 || substr($0, 49) != "\r" { bad = 1 } END { exit bad }' "$work/f.txt" \
    || fail "text lines are not 48 characters and CR LF"
head -c 15 "$work/f.txt" | grep -q '^VELKOR CALIP   $' || fail "banner row: $(head -1 "$work/f.txt")"
sed -n 2p "$work/f.csv" | grep -q $'^Batch\tStand\tFelled\tLot\tSpecies\tDiameter\t\r$' \
    || fail "tab-separated name row: $(sed -n 2p "$work/f.csv" | od -c | head -3)"
[ "$(wc -l < "$work/f.csv")" -eq 4 ] || fail "tab-separated file rows"
head -c 2 "$work/f.xlsx" | grep -q PK || fail "workbook is not a zip"

# Only the outputs asked for.
"$cli" convert "$data/example.trf" --csv "$work/only.csv" || fail "csv only exited $?"
[ -f "$work/only.csv" ] && [ ! -e "$work/only.txt" ] || fail "csv only wrote the wrong files"

# A foreign version: the message on standard error, nothing written, exit 1.
sed 's/^V,2\.5\.1/V,2.4.0/' "$data/example.trf" > "$work/old.trf"
err=$("$cli" convert "$work/old.trf" --txt "$work/old.txt" --raw "$work/old.raw" 2>&1 >/dev/null); rc=$?
[ $rc -eq 1 ] || fail "version mismatch exited $rc"
[ "$err" = "caliprog-cli: $work/old.trf: line 1: Caliper and Pc version not compatible! Cal v.2.4 Pc v.2.5" ] \
  || fail "version message: $err"
[ ! -e "$work/old.txt" ] && [ ! -e "$work/old.raw" ] || fail "version mismatch wrote a file"

# A transfer error, in German.
printf 'V,2.5.1\r\nT,S,1,0,0,,,,,,,a,b\r\nH,0,21\r\n' > "$work/bad.trf"
err=$("$cli" convert "$work/bad.trf" --language 3000 --xlsx "$work/bad.xlsx" 2>&1); rc=$?
[ $rc -eq 1 ] || fail "transfer error exited $rc"
# The file and the line, then the message and the reason.
[ "$err" = "caliprog-cli: $work/bad.trf: line 3: Fehler in der Übertragungsdatei: list choice outside 1 to 20" ] \
  || fail "transfer error message: $err"

# Nothing the caliper sends: refused, nothing written.
for content in '' $'\x13' $'hello\r\n'; do
  printf '%s' "$content" > "$work/empty.trf"
  err=$("$cli" convert "$work/empty.trf" --raw "$work/empty.raw" 2>&1); rc=$?
  [ $rc -eq 1 ] || fail "empty transfer exited $rc"
  grep -q "holds nothing from the caliper" <<<"$err" || fail "empty transfer message: $err"
  [ ! -e "$work/empty.raw" ] || fail "empty transfer wrote an output"
done

# Line ends of every kind convert alike.
tr -d '\n' < "$data/example.trf" > "$work/cr.trf"
tr -d '\r' < "$data/example.trf" > "$work/lf.trf"
for v in cr lf; do
  "$cli" convert "$work/$v.trf" --csv "$work/$v.csv" || fail "$v line ends exited $?"
done
"$cli" convert "$data/example.trf" --csv "$work/crlf.csv" || fail "example exited $?"
cmp -s "$work/crlf.csv" "$work/cr.csv" && cmp -s "$work/crlf.csv" "$work/lf.csv" || fail "line ends convert differently"
[ ! -e "$work/bad.xlsx" ] || fail "transfer error wrote a workbook"
# With the text output too (both layouts parsed), an earlier workbook stays.
echo earlier > "$work/kept.xlsx"
"$cli" convert "$work/bad.trf" --txt "$work/bad.txt" --xlsx "$work/kept.xlsx" 2>/dev/null; rc=$?
[ $rc -eq 1 ] || fail "transfer error with two layouts exited $rc"
[ "$(cat "$work/kept.xlsx")" = earlier ] && [ ! -e "$work/bad.txt" ] || fail "transfer error touched an output"

# Unreadable input, no output asked for, unknown option.
"$cli" convert "$work/missing.trf" --txt "$work/m.txt" 2>/dev/null; rc=$?
[ $rc -eq 2 ] || fail "missing file exited $rc"
"$cli" convert "$work" --txt "$work/m.txt" 2>/dev/null; rc=$?
[ $rc -eq 2 ] || fail "a folder as transfer exited $rc"
"$cli" convert "$data/example.trf" 2>/dev/null; rc=$?
[ $rc -eq 2 ] || fail "no output exited $rc"
"$cli" convert "$data/example.trf" --pdf x 2>/dev/null; rc=$?
[ $rc -eq 2 ] || fail "unknown option exited $rc"
[ ! -e "$work/m.txt" ] || fail "a failed convert wrote a file"

# An output that cannot be written: a file that cannot be used, exit 2.
"$cli" convert "$data/example.trf" --txt "$work/no/such/dir/f.txt" 2>/dev/null; rc=$?
[ $rc -eq 2 ] || fail "unwritable output exited $rc"

# A target that is not a file is written into, never replaced by a file.
"$cli" convert "$data/example.trf" --csv /dev/stdout > "$work/stdout.csv" || fail "--csv /dev/stdout exited $?"
cmp -s "$work/stdout.csv" "$work/crlf.csv" || fail "--csv /dev/stdout differs from a file"
echo first > "$work/appended.csv"
"$cli" convert "$data/example.trf" --csv /dev/stdout >> "$work/appended.csv" || fail "--csv /dev/stdout >> exited $?"
{ echo first; cat "$work/crlf.csv"; } | cmp -s - "$work/appended.csv" || fail "--csv /dev/stdout >> lost what was there"
"$cli" convert "$data/example.trf" --txt /dev/null || fail "--txt /dev/null exited $?"
[ -c /dev/null ] || fail "/dev/null is no longer a device"
mkfifo "$work/pipe"
timeout 60 cat "$work/pipe" > "$work/piped.csv" & reader=$!
"$cli" convert "$data/example.trf" --csv "$work/pipe" || fail "--csv into a pipe exited $?"
wait "$reader"
[ -p "$work/pipe" ] || fail "the pipe is no longer a pipe"
cmp -s "$work/piped.csv" "$work/crlf.csv" || fail "the pipe's reader got other bytes"
# A full device is a full disk, said on one line.
err=$("$cli" convert "$data/example.trf" --raw /dev/full 2>&1); rc=$?
[ $rc -eq 2 ] || fail "--raw /dev/full exited $rc"
[ "$err" = "caliprog-cli: /dev/full was not saved: the disk is full. An earlier file of that name is as it was." ] \
  || fail "/dev/full message: $err"
# A kept partial file ends inside a record: converted as it stands, with a
# word on standard error; a whole transfer gets none.
err=$("$cli" convert "$data/example.trf" --csv "$work/whole.csv" 2>&1) || fail "whole transfer exited $?"
[ -z "$err" ] || fail "a whole transfer got a note: $err"
{ cat "$data/example.trf"; printf 'D,24'; } > "$work/partial.dat"
err=$("$cli" convert "$work/partial.dat" --csv "$work/partial.csv" 2>&1) || fail "partial file exited $?"
grep -q '^caliprog-cli: .*partial.dat: the last record has no line end' <<<"$err" || fail "partial file note: $err"
echo "convert: ok"
