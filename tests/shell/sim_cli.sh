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

for signal in INT TERM; do
  run_sim
  kill -s "$signal" "$sim_pid"
  sim_exit; rc=$?
  [ $rc -eq 0 ] || fail "SIG$signal exited $rc"
  [ ! -e "$line" ] || fail "SIG$signal left the link"
done

echo "sim cli: ok"
