# Sourced by the shell tests that talk to caliper-sim over a pseudo-terminal.
# Needs $BIN and $work; defines fail, start_sim and stop_sim, and removes
# $work and stops the simulator on exit.
sim="$BIN/caliper-sim"
sim_pid=
cleanup() { [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Starts caliper-sim with the given options; sets $port to its line. Its
# log is in $work/sim.log.
start_sim() {
  "$sim" "$@" >"$work/sim.out" 2>"$work/sim.log" &
  sim_pid=$!
  for _ in $(seq 100); do
    port=$(head -n 1 "$work/sim.out" 2>/dev/null)
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  fail "caliper-sim did not start: $(cat "$work/sim.log")"
}
stop_sim() { kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; sim_pid=; }
