#!/usr/bin/env bash
# The forester's day through caliprog-cli against caliper-sim on a
# pseudo-terminal: the program checked and rewritten, sent, its transfer
# received into all four outputs, converted again, and the inventory and the
# stock report made from the RAW file. Workbooks are read back with openpyxl.
set -u
cli="$BIN/caliprog-cli"
py=/usr/bin/python3  # the first python3 on PATH may lack openpyxl
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" HOME="$work/home"
mkdir -p "$HOME"
. "$SRC/tests/shell/caliper_sim.bash"
"$py" -c 'import openpyxl' 2>/dev/null || { echo "SKIP: $py has no openpyxl"; exit 0; }

# The program: valid, and a rewrite of the rewrite changes nothing.
prg="$SRC/tests/data/e2e/stand7.prg"
[ "$("$cli" program check "$prg")" = "$prg: valid" ] || fail "program check: $("$cli" program check "$prg" 2>&1)"
"$cli" program rewrite "$prg" "$work/stand7.prg" || fail "rewrite exited $?"
"$cli" program rewrite "$work/stand7.prg" "$work/again.prg" || fail "second rewrite exited $?"
cmp -s "$work/stand7.prg" "$work/again.prg" || fail "rewrite is not stable"
grep -q $'^M,Species,1,7,.*,Pine,Spruce,Birch\r$' "$work/stand7.prg" || fail "rewritten: $(cat -A "$work/stand7.prg")"

start_sim --trees 6 --chunk 256 --gap 2 --transfer-delay 200

out=$(timeout 30 "$cli" send "$work/stand7.prg" --port "$port" 2>"$work/err") || fail "send exited $?: $(cat "$work/err")"
[ "$out" = "Program is loaded" ] || fail "send printed '$out'"
timeout 30 "$cli" receive --port "$port" --txt "$work/r.txt" --csv "$work/r.csv" --raw "$work/r.raw" \
  --xlsx "$work/r.xlsx" --timeout 20 2>"$work/err" || fail "receive exited $?: $(cat "$work/err")"
kill "$sim_pid"; wait "$sim_pid" 2>/dev/null; sim_pid=

# RAW: the definition lines of the program sent (not its word lines), with
# the numbers left blank reported as 0 by the caliper, then two lots of six
# trees.
tr -d '\r' <"$work/stand7.prg" | grep '^[TEM],' \
  | awk 'BEGIN { FS = OFS = "," } { last = /^M,/ ? 8 : 5; for (i = 3; i <= last && i <= NF; ++i) if ($i ~ /^ *$/) $i = 0; print }' \
  >"$work/defs"
tr -d '\r' <"$work/r.raw" >"$work/raw.lf"
grep -qxFf "$work/defs" "$work/raw.lf" && [ "$(grep -cxFf "$work/defs" "$work/raw.lf")" -eq "$(wc -l <"$work/defs")" ] \
  || fail "RAW lacks the program's definitions: $(head -n 12 "$work/raw.lf")"
[ "$(grep -c '^D,' "$work/raw.lf")" -eq 12 ] || fail "RAW trees: $(grep -c '^D,' "$work/raw.lf")"
kept=$(sed -n 's/^caliprog-cli: kept in //p' "$work/err")
head -c -1 "$kept" | cmp -s - "$work/r.raw" || fail "the kept transfer (DC3 ended) differs from the RAW output"
grep -q Species "$work/r.txt" && grep -q Height "$work/r.txt" || fail "text output lacks field names"

# convert of the RAW file gives the same four outputs as the receive.
"$cli" convert "$work/r.raw" --txt "$work/c.txt" --csv "$work/c.csv" --raw "$work/c.raw" \
  --xlsx "$work/c.xlsx" 2>"$work/err" || fail "convert exited $?: $(cat "$work/err")"
for f in txt csv raw; do
  cmp -s "$work/r.$f" "$work/c.$f" || fail "convert's $f differs from receive's"
done

# The reports, on the received RAW file.
"$cli" inventory "$work/r.raw" --xlsx "$work/inv.xlsx" 2>"$work/err" || fail "inventory exited $?: $(cat "$work/err")"
"$cli" stock "$work/r.raw" --xlsx "$work/stock.xlsx" 2>"$work/err" || fail "stock exited $?: $(cat "$work/err")"

# The workbooks: the transfer's (both alike, with the field names), the
# inventory's species tables and the stock report's filled page.
"$py" - "$work" <<'EOF' || fail "workbook check"
import sys, openpyxl
work = sys.argv[1]
def cells(path):
    book = openpyxl.load_workbook(path)
    return [[c for c in row] for ws in book.worksheets for row in ws.iter_rows(values_only=True)]
def texts(rows):
    return {str(v) for row in rows for v in row if v is not None}
r, c = cells(f"{work}/r.xlsx"), cells(f"{work}/c.xlsx")
assert r == c, "receive and convert workbooks differ"
assert {"Species", "Height", "Dia"} <= texts(r), sorted(texts(r))[:40]
inv = texts(cells(f"{work}/inv.xlsx"))
assert "Forma" in inv and inv & {"Pine", "Spruce", "Birch"}, sorted(inv)[:60]
stock = openpyxl.load_workbook(f"{work}/stock.xlsx")
shown = [ws for ws in stock.worksheets if ws.sheet_state == "visible"]
assert shown, "no visible page in the stock report"
left = [v for ws in shown for row in ws.iter_rows(values_only=True) for v in row
        if isinstance(v, str) and v.startswith("#") and len(v) > 1 and v[1].isalpha()]
assert not left, f"placeholders left: {left[:5]}"
EOF
echo "end to end cli: ok"
