#!/usr/bin/env bash
# caliprog-cli keeps the conventions of GNU tools: help per command, --opt=value,
# --, - for standard input and output, one set of exit codes, every message on
# standard error prefixed and naming its file or port, progress only on a terminal.
set -u
cli="$BIN/caliprog-cli"
trf="$SRC/tests/data/transfer/example.trf"
prg="$SRC/tests/data/link/example.prg"
raw="$SRC/tests/data/calc/inventory.raw"
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
. "$SRC/tests/shell/caliper_sim.bash"

# Help: every command, three ways, on standard output with exit 0.
commands=("convert" "program check" "program rewrite" "ports" "send" "receive" "inventory" "stock")
for c in "${commands[@]}"; do
  read -ra words <<<"$c"
  a=$("$cli" "${words[@]}" --help) || fail "$c --help exited $?"
  b=$("$cli" help "${words[@]}") || fail "help $c exited $?"
  h=$("$cli" "${words[@]}" -h) || fail "$c -h exited $?"
  [ "$a" = "$b" ] && [ "$a" = "$h" ] || fail "$c: --help, -h and help differ"
  grep -q "^Usage: caliprog-cli $c" <<<"$a" || fail "$c --help: $a"
  grep -q "^Exit status:" <<<"$a" || fail "$c --help has no exit status"
  grep -qi calliper <<<"$a" && fail "$c --help spells calliper"
done
all=$("$cli" --help) || fail "--help exited $?"
for c in "${commands[@]}"; do grep -q "caliprog-cli $c" <<<"$all" || fail "--help lacks $c"; done
grep -qi calliper <<<"$all" && fail "--help spells calliper"
out=$("$cli" program) || fail "program alone exited $?"
grep -q "program check" <<<"$out" && grep -q "program rewrite" <<<"$out" || fail "program lists: $out"

# Exit codes and messages, a case a line:
#   code | text on standard error | arguments (| between them)
bad_trf="$work/bad.trf"; printf 'V,2.5.1\r\nT,S,1,0,0,,,,,,,a,b\r\nH,0,21\r\n' >"$bad_trf"
while IFS='|' read -r code text args; do
  [ -z "$code" ] && continue
  IFS=$'\x1f' read -ra argv <<<"$(sed "s/ *¦ */\x1f/g" <<<"$args")"
  err=$(timeout 20 "$cli" "${argv[@]}" 2>&1 >/dev/null); rc=$?
  [ $rc -eq "$code" ] || fail "${argv[*]} exited $rc, not $code: $err"
  [ -z "$err" ] || ! grep -qv '^caliprog-cli: ' <<<"$err" || fail "${argv[*]}: a message without the prefix: $err"
  grep -qF -- "$text" <<<"$err" || fail "${argv[*]}: message '$err' lacks '$text'"
done <<EOF_CASES
2|unknown command 'frobnicate'|frobnicate
2|unknown command 'program frob'|program ¦ frob
2|unknown command 'nothing'|help ¦ nothing
2|Unknown option 'pdf'|convert ¦ $trf ¦ --pdf ¦ x
2|convert takes one transfer file|convert ¦ --txt ¦ $work/x.txt
2|convert needs at least one of|convert ¦ $trf
2|only one output|convert ¦ $trf ¦ --txt ¦ - ¦ --csv ¦ -
2|$work/none.trf: cannot be read|convert ¦ $work/none.trf ¦ --txt ¦ $work/x.txt
2|$work/no/dir/x.txt|convert ¦ $trf ¦ --txt ¦ $work/no/dir/x.txt
1|$bad_trf: line 3: Error on transferfile|convert ¦ $bad_trf ¦ --txt ¦ $work/x.txt
2|$work/none.prg: no such file|program ¦ check ¦ $work/none.prg
2|--language takes a language base|program ¦ check ¦ $prg ¦ --language ¦ 1234
1|/etc/passwd: the coefficient of class|inventory ¦ $raw ¦ --coefficients ¦ /etc/passwd ¦ --xlsx ¦ $work/x.xlsx
2|$work/none.val: the coefficient table cannot be read|inventory ¦ $raw ¦ --coefficients ¦ $work/none.val ¦ --xlsx ¦ $work/x.xlsx
2|$work/no/dir/x.xlsx|inventory ¦ $raw ¦ --xlsx ¦ $work/no/dir/x.xlsx
2|$work/no/dir/y.xlsx|stock ¦ $raw ¦ --xlsx ¦ $work/no/dir/y.xlsx
2|$work/none.dat: Error # 1004|stock ¦ $raw ¦ --classes ¦ $work/none.dat ¦ --xlsx ¦ $work/y.xlsx
2|receive needs at least one of|receive ¦ --port ¦ /dev/no-such-port
2|/dev/no-such-port: |receive ¦ --port ¦ /dev/no-such-port ¦ --raw ¦ $work/r.raw
2|/dev/no-such-port: |send ¦ $prg ¦ --port ¦ /dev/no-such-port
2|--timeout takes a number of seconds|send ¦ $prg ¦ --timeout ¦ soon
EOF_CASES
[ ! -e "$work/x.txt" ] && [ ! -e "$work/x.xlsx" ] && [ ! -e "$work/y.xlsx" ] || fail "a refused command wrote a file"

# --option=value and -- as in GNU tools; the same outputs as the spaced form.
"$cli" convert "$trf" --txt "$work/spaced.txt" || fail "spaced form exited $?"
"$cli" convert --txt="$work/joined.txt" "$trf" || fail "--txt=FILE exited $?"
cmp -s "$work/spaced.txt" "$work/joined.txt" || fail "--txt=FILE wrote another file"
cp "$trf" "$work/--odd.trf"
(cd "$work" && "$cli" convert --txt odd.txt -- --odd.trf) || fail "-- exited $?"
cmp -s "$work/spaced.txt" "$work/odd.txt" || fail "-- converted another file"

# - is standard input (transfer, program, data file) and standard output.
"$cli" convert - --txt "$work/stdin.txt" <"$trf" || fail "convert from - exited $?"
cmp -s "$work/spaced.txt" "$work/stdin.txt" || fail "convert from - differs"
"$cli" convert "$trf" --txt - >"$work/stdout.txt" || fail "convert to - exited $?"
cmp -s "$work/spaced.txt" "$work/stdout.txt" || fail "convert to - differs"
[ "$("$cli" program check - <"$prg")" = "standard input: valid" ] || fail "program check from -"
"$cli" program rewrite "$prg" "$work/file.prg" || fail "rewrite to a file exited $?"
"$cli" program rewrite - - <"$prg" >"$work/piped.prg" || fail "rewrite - - exited $?"
cmp -s "$work/file.prg" "$work/piped.prg" || fail "rewrite through pipes differs"
"$cli" inventory - --xlsx - <"$raw" >"$work/inv.xlsx" || fail "inventory - --xlsx - exited $?"
head -c 2 "$work/inv.xlsx" | grep -q PK || fail "inventory to - is no workbook"
err=$("$cli" convert "$bad_trf" --txt - 2>&1 >"$work/none.txt"); rc=$?
[ $rc -eq 1 ] && [ ! -s "$work/none.txt" ] || fail "a refused convert to - printed output ($rc)"

# Standard output that cannot be written (a full disk) exits 2 with one
# message, whatever the command printed.
if [ -w /dev/full ]; then
  for args in "--help" "--version" "help receive" "receive --help" "ports" "program check $prg" \
              "convert $trf --txt -"; do
    read -ra words <<<"$args"
    err=$(CALIPROG_PORTS=/dev/ttyUSB0 "$cli" "${words[@]}" 2>&1 >/dev/full); rc=$?
    [ $rc -eq 2 ] || fail "$args to a full disk exited $rc"
    [ "$err" = "caliprog-cli: standard output: cannot be written" ] || fail "$args to a full disk said: $err"
  done
fi

# Time-outs exit 3: a caliper that never answers the wake-up.
start_sim --silent
err=$(timeout 20 "$cli" send "$prg" --port "$port" --timeout 1 2>&1 >/dev/null); rc=$?
stop_sim
[ $rc -eq 3 ] || fail "send to a silent caliper exited $rc: $err"
grep -q "^caliprog-cli: $port: the caliper did not answer within 1 s" <<<"$err" || fail "send time-out: $err"

# Progress: one line rewritten in place, only on a terminal, silenced by --quiet.
on_terminal() { script -qec "$(printf '%q ' "$@")" /dev/null; }
start_sim --once
out=$(timeout 30 bash -c "$(declare -f on_terminal); on_terminal \"\$@\"" _ "$cli" send "$prg" --port "$port") \
  || fail "send on a terminal exited $?: $out"
stop_sim
grep -q $'\rcaliprog-cli: sending .*%' <<<"$out" || fail "no progress line on a terminal: $(od -c <<<"$out" | head)"
start_sim --once
out=$(timeout 30 bash -c "$(declare -f on_terminal); on_terminal \"\$@\"" _ "$cli" send "$prg" --port "$port" --quiet) \
  || fail "send --quiet exited $?"
stop_sim
grep -q 'sending' <<<"$out" && fail "--quiet showed progress: $(od -c <<<"$out" | head)"
start_sim --once --trees 30
out=$(timeout 30 bash -c "$(declare -f on_terminal); on_terminal \"\$@\"" _ "$cli" receive --port "$port" --raw "$work/r.raw" --timeout 10) \
  || fail "receive on a terminal exited $?: $out"
stop_sim
grep -q $'\rcaliprog-cli: [0-9]* bytes received' <<<"$out" || fail "no receive progress: $(od -c <<<"$out" | head)"
start_sim --once
err=$(timeout 30 "$cli" send "$prg" --port "$port" 2>&1 >/dev/null) || fail "send exited $?"
stop_sim
grep -q $'\r' <<<"$err" && fail "progress on a standard error that is no terminal"
echo "cli conventions: ok"
