#!/usr/bin/env bash
# caliprog-cli inventory and stock: the workbooks, and the exit codes when a
# data file does not suit (1) or a file cannot be read (2).
set -u
cli="$BIN/caliprog-cli"
data="$SRC/tests/data/calc"
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A user data folder of its own: the user's cubic.val is copied into it.
export XDG_DATA_HOME="$work/data" HOME="$work/home"
mkdir -p "$HOME"

# The inventory with the user's coefficient table, first copied from the
# installed one; the results grid as the results window saves it.
"$cli" inventory "$data/inventory.raw" --xlsx "$work/inv.xlsx" --grid "$work/inv.txt" \
    || fail "inventory exited $?"
user_cubic=$(find "$work/data" -name cubic.val)
[ -n "$user_cubic" ] || fail "no user cubic.val"
cmp -s "$user_cubic" "$SRC/data/cubic.val" || fail "user cubic.val is not the installed one"
head -c 2 "$work/inv.xlsx" | grep -q PK || fail "inventory workbook is not a zip"
awk 'length($0) != 97 || substr($0, 97) != "\r" { bad = 1 } END { exit bad }' "$work/inv.txt" \
    || fail "grid lines are not 8 columns of 12 and CR LF"
sed -n 4p "$work/inv.txt" | grep -q '^____________ ' || fail "separator row: $(sed -n 4p "$work/inv.txt")"
sed -n 13p "$work/inv.txt" | grep -q '^2           10          1           Pino        2.6 ' \
    || fail "first species row: $(sed -n 13p "$work/inv.txt")"

# A copy of the earlier default table gives way to the current one, once,
# and is kept beside it.
cp "$data/cubic-2.5.3.val" "$user_cubic"
err=$("$cli" inventory "$data/inventory.raw" --xlsx "$work/inv2.xlsx" 2>&1) || fail "inventory after update exited $?"
grep -qF "is kept as $user_cubic.old" <<<"$err" || fail "update not told: $err"
cmp -s "$user_cubic.old" "$data/cubic-2.5.3.val" || fail "the earlier copy was not kept"
cmp -s "$user_cubic" "$SRC/data/cubic.val" || fail "the table was not updated"
err=$("$cli" inventory "$data/inventory.raw" --xlsx "$work/inv2.xlsx" 2>&1)
[ -z "$err" ] || fail "update told twice: $err"

# Another coefficient table: its text lands in the grid.
yes '1.5;2;3;4;5;6' | head -61 > "$work/mine.val"
"$cli" inventory "$data/inventory.raw" --coefficients "$work/mine.val" --xlsx "$work/mine.xlsx" \
    --grid "$work/mine.txt" || fail "inventory with coefficients exited $?"
sed -n 13p "$work/mine.txt" | grep -q '^2           10          1           Pino        2 ' \
    || fail "coefficient of form 2: $(sed -n 13p "$work/mine.txt")"

expect() {  # expected exit code, expected message, command...
    local rc_want=$1 msg=$2; shift 2
    err=$("$@" 2>&1 >/dev/null); rc=$?
    [ $rc -eq "$rc_want" ] || fail "$* exited $rc, not $rc_want ($err)"
    [ -z "$msg" ] || grep -qF -- "$msg" <<<"$err" || fail "$*: message '$err'"
}
expect 1 "Selected calculation cannot be done for opened file" \
    "$cli" inventory "$data/stock.raw" --xlsx "$work/x.xlsx"
printf 'V,2.5.1,A,B,0,1\r\nD,0,0,1,2,,4\r\n' > "$work/bad.raw"
expect 1 "Error on transferfile" "$cli" inventory "$work/bad.raw" --xlsx "$work/x.xlsx"
expect 1 "Virhe siirtotiedostossa" "$cli" stock "$work/bad.raw" --xlsx "$work/x.xlsx" --language 0
expect 2 "none.raw: no such file" "$cli" inventory "$work/none.raw" --xlsx "$work/x.xlsx"
expect 2 "coefficient table" "$cli" inventory "$data/inventory.raw" --coefficients "$work/none.val" \
    --xlsx "$work/x.xlsx"
expect 2 "" "$cli" inventory "$data/inventory.raw"
# A coefficient that is no number is named, not taken for 0.
{ yes '1.5;2;3;4;5;6' | head -20; echo '1.5;2;x;4;5;6'; } > "$work/bad.val"
expect 1 "class 30 cm, form 3" "$cli" inventory "$data/inventory.raw" --coefficients "$work/bad.val" --xlsx "$work/x.xlsx"
# Blank or 0 coefficients, and a table of fewer than 61 lines, are taken:
# the trees that fall on them are named on standard error, and the workbook
# is made all the same.
{ echo '1.5;0;3;4;5;6'; yes '1.5;2;3;4;5;6' | head -14; echo ';2;3;4;5;6'; } > "$work/gaps.val"  # 16 lines
err=$("$cli" inventory "$data/inventory.raw" --coefficients "$work/gaps.val" --xlsx "$work/gaps.xlsx" 2>&1) \
    || fail "inventory with blank coefficients exited $? ($err)"
grep -qxF "caliprog-cli: $work/gaps.val: Diameter class 25 cm, form 1: the coefficient is blank or 0, so its trees (3) get no volume." <<<"$err" \
    || fail "trees without a coefficient not named: $err"
[ "$(grep -c 'get no volume' <<<"$err")" -eq 4 ] || fail "not one line for each class and form: $err"
head -c 2 "$work/gaps.xlsx" | grep -q PK || fail "no workbook with blank coefficients"
# A grid that cannot be written says why, as every save does.
expect 2 "$work/missing/g.txt was not saved: the folder $work/missing does not exist" \
    "$cli" inventory "$data/inventory.raw" --xlsx "$work/x.xlsx" --grid "$work/missing/g.txt"
# 31 batch field definitions: refused, never a crash.
{ printf 'V,2.5.1,A,B,0,1\r\n'; for i in $(seq 31); do printf 'T,F%d,0,3,0\r\n' "$i"; done
  printf 'H,0,15,a\r\nW,14,0,1,b\r\nD,14,0,1,1,250,1,20\r\n'; } > "$work/wide.raw"
expect 1 "Error on transferfile" "$cli" inventory "$work/wide.raw" --xlsx "$work/x.xlsx"
expect 1 "Error on transferfile" "$cli" stock "$work/wide.raw" --xlsx "$work/x.xlsx"
[ ! -e "$work/x.xlsx" ] || fail "a refused run wrote a workbook"

# The stock report with the installed class table and template.
"$cli" stock "$data/stock.raw" --xlsx "$work/stock.xlsx" || fail "stock exited $?"
head -c 2 "$work/stock.xlsx" | grep -q PK || fail "stock workbook is not a zip"
expect 2 "Error # 1004" "$cli" stock "$data/stock.raw" --classes "$work/none.dat" --xlsx "$work/y.xlsx"
expect 2 "" "$cli" stock "$data/stock.raw" --template "$data/stock.raw" --xlsx "$work/y.xlsx"
expect 2 "$work/missing/y.xlsx was not saved: the folder $work/missing does not exist" \
    "$cli" stock "$data/stock.raw" --xlsx "$work/missing/y.xlsx"
truncate -s 65M "$work/huge.xlsx"
expect 2 "huge.xlsx: The workbook cannot be read: the file is larger than 64 MB." \
    "$cli" stock "$data/stock.raw" --template "$work/huge.xlsx" --xlsx "$work/y.xlsx"
printf 'T,Batch,0,3,0\r\n' > "$work/empty.raw"
expect 1 "caliprog-cli: $work/empty.raw: The data file holds no batch to report." \
    "$cli" stock "$work/empty.raw" --xlsx "$work/y.xlsx"
[ ! -e "$work/y.xlsx" ] || fail "a refused stock report wrote a workbook"
# The installed coefficient table is the one its generator gives, and passes
# the generator's checks (reference trees, growth, form factors).
out=$(/usr/bin/python3 "$SRC/tools/make_calc_data.py" --check 2>&1) || fail "cubic.val generator: $out"
echo "calc cli: ok"
