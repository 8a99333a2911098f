#!/usr/bin/env bash
# caliprog-cli ports, send and receive against caliper-sim on pseudo-terminals.
set -u
cli="$BIN/caliprog-cli"
data="$SRC/tests/data/link"
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
. "$SRC/tests/shell/caliper_sim.bash"

# ports: one item a line, one of them selected, the virtual caliper last.
out=$(timeout 20 "$cli" ports) || fail "ports exited $?"
[ "$(grep -c '^\* ' <<<"$out")" -eq 1 ] || fail "ports marks not one item: $out"
[ "$(tail -n 1 <<<"$out")" = "  Virtual caliper" ] || [ "$(tail -n 1 <<<"$out")" = "* Virtual caliper" ] \
  || fail "ports does not end with the virtual caliper: $out"
mkdir -p "$XDG_CONFIG_HOME/Velkor"
printf '[General]\nport=5\nautoscan=0\ndefaultSettings=0\n' >"$XDG_CONFIG_HOME/Velkor/Caliprog2.conf"
out=$(timeout 20 "$cli" ports) || fail "ports exited $?"
[ "$(sed -n 5p <<<"$out")" = "* COM5" ] || fail "stored port 5 with autoscan 0: $out"
[ "$(wc -l <<<"$out")" -eq 17 ] || fail "fixed list: $out"
grep -q 'port=5' "$XDG_CONFIG_HOME/Velkor/Caliprog2.conf" || fail "ports changed the settings"
# --names: what --port takes, one a line, the same ports in the same order.
names=$(XDG_CONFIG_HOME="$work/unset" CALIPROG_PORTS='COM4;ttyUSB0|usb-serial|Caliper cable' timeout 20 "$cli" ports --names) \
  || fail "ports --names exited $?"
[ "$names" = $'4\nttyUSB0\nvirtual' ] || fail "ports --names: $names"

# send: the example program, acknowledged with checksum 057.
start_sim --once --save-program "$work/got.prg"
out=$(timeout 20 "$cli" send "$data/example.prg" --port "$port" 2>"$work/err") || fail "send exited $?: $(cat "$work/err")"
[ "$out" = "Program is loaded" ] || fail "send printed '$out'"
wait "$sim_pid"; sim_pid=
grep -q 'checksum 057: acknowledged' "$work/sim.log" || fail "sim log: $(cat "$work/sim.log")"
cmp -s "$data/example.prg" "$work/got.prg" || fail "the caliper holds another program"
grep -q "^caliprog-cli: waiting for the caliper on $port" "$work/err" || fail "no state on standard error: $(cat "$work/err")"

# send: a byte-order mark a text editor put at the start stays behind.
start_sim --once --save-program "$work/got.prg"
printf '\xef\xbb\xbf' | cat - "$data/example.prg" >"$work/bom.prg"
timeout 20 "$cli" send "$work/bom.prg" --port "$port" >/dev/null 2>&1 || fail "send with a mark exited $?"
wait "$sim_pid"; sim_pid=
cmp -s "$data/example.prg" "$work/got.prg" || fail "the mark went to the caliper: $(head -c 12 "$work/got.prg" | od -c)"

# send: A umlaut goes as 0x8E in English, as 0xC4 in Czech.
for lang in 1000 4000; do
  start_sim --once --save-program "$work/got.prg"
  printf 'T,\xc4,0\r\n' >"$work/a.prg"
  timeout 20 "$cli" send "$work/a.prg" --port "$port" --language $lang >/dev/null 2>&1 || fail "send ($lang) exited $?"
  wait "$sim_pid"; sim_pid=
  want=$([ $lang = 1000 ] && echo 8e || echo c4)
  [ "$(od -An -tx1 -j2 -N1 "$work/got.prg" | tr -d ' ')" = "$want" ] || fail "language $lang sent $(od -An -tx1 "$work/got.prg")"
done

# send: no acknowledgement (the caliper finds the checksum wrong): text 186 after 8 s, exit 1.
start_sim --wrong-checksum
out=$(timeout 30 "$cli" send "$data/example.prg" --port "$port" 2>"$work/err"); rc=$?
[ $rc -eq 1 ] || fail "unacknowledged send exited $rc"
[ -z "$out" ] && grep -q "^caliprog-cli: $port: Error on transferfile: the caliper did not acknowledge" "$work/err" \
  || fail "unacknowledged send printed '$out', '$(cat "$work/err")'"
stop_sim

# send: an empty program is refused (exit 1); a missing file, a port that
# does not open: exit 2.
: >"$work/empty.prg"
out=$(timeout 20 "$cli" send "$work/empty.prg" --port /dev/null 2>&1); rc=$?
[ $rc -eq 1 ] && grep -q "^caliprog-cli: $work/empty.prg: There is nothing to load" <<<"$out" || fail "empty file: $rc $out"
# A text that is no table never goes down the cable.
printf 'Vendor,Price\r\nPine,12\r\n' >"$work/prices.txt"
out=$(timeout 20 "$cli" send "$work/prices.txt" --port /dev/no-such-port 2>&1); rc=$?
[ $rc -eq 1 ] && [ "$out" = "caliprog-cli: $work/prices.txt: not a table: the file has no V line and no field." ] \
  || fail "text file: $rc $out"
timeout 20 "$cli" send "$work/none.prg" --port /dev/null >/dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || fail "missing file exited $rc"
out=$(timeout 20 "$cli" send "$data/example.prg" --port /dev/no-such-port 2>&1); rc=$?
[ $rc -eq 2 ] && grep -q 'Serial error' <<<"$out" || fail "missing port: $rc $out"

# The round trip: a program sent, then a transfer received at the real
# 9600 bit/s pace, whose definition lines are that program's.
start_sim --slow --trees 3
timeout 20 "$cli" send "$data/plot.prg" --port "$port" --language 0 >/dev/null 2>&1 || fail "round trip send exited $?"
timeout 30 "$cli" receive --port "$port" --language 0 --raw "$work/out.raw" --txt "$work/out.txt" \
  --csv "$work/out.csv" --xlsx "$work/out.xlsx" --timeout 20 2>"$work/err" >"$work/out" \
  || fail "receive exited $?: $(cat "$work/err")"
stop_sim
grep -q "^M,L"$'\x84'"pimitta,2,3,0,70,650,1,mm,,1," "$work/out.raw" || fail "raw output lacks the program's M line"
grep -q 'T,Owner,1,10,0,,,,,,,State,Private' "$work/out.raw" || fail "raw output lacks the program's T line"
[ "$(grep -c '^D,' "$work/out.raw")" -eq 6 ] || fail "raw output: $(cat "$work/out.raw")"
grep -q 'L'$'\xe4''pimitta' "$work/out.txt" || fail "text output lacks the field name"
[ -s "$work/out.csv" ] && [ -s "$work/out.xlsx" ] || fail "outputs missing"
kept=$(sed -n 's/^caliprog-cli: kept in //p' "$work/err")
[ -f "$kept" ] || fail "no archived transfer: $(cat "$work/err")"
[ "$(cat "$work/out")" = "$kept" ] || fail "receive printed '$(cat "$work/out")', not the kept file"
# --quiet still prints the kept file; an output to - keeps standard output its own.
start_sim --once --trees 3
quiet=$(timeout 30 "$cli" receive --port "$port" --quiet --raw "$work/q.raw" --timeout 20 2>"$work/err") || fail "receive --quiet exited $?"
stop_sim
[ -s "$quiet" ] && [ ! -s "$work/err" ] || fail "receive --quiet printed '$quiet', said '$(cat "$work/err")'"
start_sim --once --trees 3
timeout 30 "$cli" receive --port "$port" --quiet --raw - --timeout 20 >"$work/piped.raw" || fail "receive --raw - exited $?"
stop_sim
[ -s "$work/piped.raw" ] || fail "receive --raw - printed nothing"
grep -aqF "$XDG_DATA_HOME" "$work/piped.raw" && fail "receive --raw - printed the kept file's path into the output"

# receive: nothing arrives within the time-out: exit 3.
start_sim --transfer-delay 100000
timeout 20 "$cli" receive --port "$port" --raw "$work/late.raw" --timeout 1 2>/dev/null; rc=$?
stop_sim
[ $rc -eq 3 ] || fail "time-out exited $rc"
[ ! -e "$work/late.raw" ] || fail "time-out wrote an output"

# receive: Ctrl-C and SIGTERM end it as Cancel does, keeping what came and
# saying where; no output is written.
for signal in INT TERM; do
  start_sim --slow --trees 200
  "$cli" receive --port "$port" --raw "$work/cut.raw" 2>"$work/err" & cli_pid=$!
  for _ in $(seq 100); do grep -q Receiving "$work/err" && break; sleep 0.05; done
  sleep 0.3
  kill -s "$signal" "$cli_pid"; wait "$cli_pid"; rc=$?
  stop_sim
  want=$((128 + $(kill -l "$signal")))
  [ $rc -eq "$want" ] || fail "SIG$signal exited $rc, not $want: $(cat "$work/err")"
  kept=$(sed -n 's/^caliprog-cli: \(.*\): what was received is kept in this file$/\1/p' "$work/err")
  case "$kept" in */partial-*) ;; *) fail "SIG$signal: no partial transfer named: $(cat "$work/err")" ;; esac
  [ -s "$kept" ] || fail "SIG$signal: the partial transfer is empty"
  grep -q "bytes received, the transfer cut after [0-9]* whole record" "$work/err" \
    || fail "SIG$signal: no count: $(cat "$work/err")"
  [ ! -e "$work/cut.raw" ] || fail "SIG$signal wrote an output"
done

# receive: what came after the end byte, and a start without the V record,
# are told; the transfer is saved as it came (exit 0).
printf 'V,2.5.1\r\nH,0,1\r\n\023V,2.5.1\r\n' >"$work/two.dat"
printf 'H,0,1\r\nD,0,0,5\r\n' >"$work/headless.dat"
for sent in two headless; do
  start_sim --once --transfer "$work/$sent.dat"
  timeout 20 "$cli" receive --port "$port" --raw "$work/$sent.raw" --timeout 10 2>"$work/err" \
    || fail "$sent: receive exited $?: $(cat "$work/err")"
  stop_sim
  case $sent in
    two) want='V,2.5.1\r\nH,0,1\r\n'
         told="bytes came after the end byte and are not part of this transfer" ;;
    headless) want='H,0,1\r\nD,0,0,5\r\n'
         told="the transfer does not begin with its V record" ;;
  esac
  printf "$want" | cmp -s - "$work/$sent.raw" || fail "$sent: raw output $(od -c "$work/$sent.raw")"
  grep -q "^caliprog-cli: $port: .*$told" "$work/err" || fail "$sent: not told: $(cat "$work/err")"
done

# receive: when the transfers folder cannot be written, a receive that
# breaks off saves its whole records to the outputs asked for.
kept_dir="$XDG_DATA_HOME/Velkor/Caliprog2/transfers"
rm -rf "$kept_dir" && mkdir -p "$(dirname "$kept_dir")"
echo "a file where the folder should be" >"$kept_dir"
start_sim --slow --trees 200
"$cli" receive --port "$port" --raw "$work/unkept.raw" 2>"$work/err" & cli_pid=$!
for _ in $(seq 100); do grep -q Receiving "$work/err" && break; sleep 0.05; done
sleep 0.3
kill -s INT "$cli_pid"; wait "$cli_pid"; rc=$?
stop_sim
rm -f "$kept_dir"
[ $rc -eq 130 ] || fail "unkept receive exited $rc: $(cat "$work/err")"
grep -q "the transfer cannot be kept here" "$work/err" || fail "unkept receive not told: $(cat "$work/err")"
[ -s "$work/unkept.raw" ] || fail "unkept receive saved nothing: $(cat "$work/err")"
# The last byte kept ends a record: its LF, or its CR when the stop fell
# between the two (the record's values had all come).
case "$(tail -c 1 "$work/unkept.raw" | od -An -tx1 | tr -d ' ')" in
  0a|0d) ;;
  *) fail "unkept receive saved its cut record" ;;
esac

# receive asks for an output before it opens the port.
err=$(timeout 5 "$cli" receive --port /dev/null 2>&1); rc=$?
[ $rc -eq 2 ] && grep -q "receive needs at least one of" <<<"$err" || fail "no output: $rc $err"

echo "link cli: ok"
