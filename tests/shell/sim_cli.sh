#!/usr/bin/env bash
# caliper-sim's ends: --once after a transfer, by itself; Ctrl-C and SIGTERM.
# Each ends with 0 and removes its --link.
set -u
cli="$BIN/caliprog-cli"
sim="$BIN/caliper-sim"
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
line="$work/line"
sim_pid=
cleanup() { [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Runs caliper-sim on $line with the given options until the line is there.
run_sim() {
  "$sim" --link "$line" "$@" >/dev/null 2>"$work/sim.log" &
  sim_pid=$!
  for _ in $(seq 100); do [ -e "$line" ] && return 0; sleep 0.05; done
  fail "caliper-sim did not make its line: $(cat "$work/sim.log")"
}
# The exit code of caliper-sim once it has ended by itself.
sim_exit() {
  for _ in $(seq 200); do kill -0 "$sim_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$sim_pid" 2>/dev/null && fail "caliper-sim did not end: $(cat "$work/sim.log")"
  wait "$sim_pid"; local rc=$?
  sim_pid=
  return $rc
}

run_sim --once --trees 2 --transfer-delay 50
timeout 20 "$cli" receive --port "$line" --raw "$work/r.raw" --timeout 10 2>"$work/err" \
  || fail "receive exited $?: $(cat "$work/err")"
[ "$(grep -c '^D,' "$work/r.raw")" -eq 4 ] || fail "received: $(cat "$work/r.raw")"
sim_exit; rc=$?
[ $rc -eq 0 ] || fail "--once after a transfer exited $rc"
[ ! -e "$line" ] || fail "--once left its link"

# --mistakes: the same trees as without it, but for that many heights 10 m
# off; it takes no negative count.
for mistakes in 0 3; do
  run_sim --once --trees 40 --seed 5 --mistakes $mistakes --transfer-delay 50
  timeout 20 "$cli" receive --port "$line" --raw "$work/m$mistakes.raw" --timeout 10 2>"$work/err" \
    || fail "receive with --mistakes $mistakes exited $?: $(cat "$work/err")"
  sim_exit || fail "--mistakes $mistakes: caliper-sim exited $?"
done
grep '^D,' "$work/m0.raw" | tr -d '\r' >"$work/m0.trees"
grep '^D,' "$work/m3.raw" | tr -d '\r' >"$work/m3.trees"
[ "$(wc -l <"$work/m0.trees")" -eq 80 ] || fail "--mistakes 0 sent: $(cat "$work/m0.trees")"
off=$(paste -d, "$work/m0.trees" "$work/m3.trees" | awk -F, '
  { n = NF / 2
    for (i = 1; i < n; ++i) if ($i != $(i + n)) { print "other field: " $0; next }
    d = $n - $NF; if (d != 0) print (d < 0 ? -d : d) }')
[ "$off" = "$(printf '10\n10\n10')" ] || fail "--mistakes 3 changed: $off"
"$sim" --mistakes -1 >/dev/null 2>"$work/err"; rc=$?
[ $rc -eq 2 ] && grep -q -- "--mistakes does not take -1" "$work/err" || fail "--mistakes -1: $rc $(cat "$work/err")"

for signal in INT TERM; do
  run_sim
  kill -s "$signal" "$sim_pid"
  sim_exit; rc=$?
  [ $rc -eq 0 ] || fail "SIG$signal exited $rc"
  [ ! -e "$line" ] || fail "SIG$signal left the link"
done

echo "sim cli: ok"
