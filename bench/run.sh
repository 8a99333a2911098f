#!/usr/bin/env bash
# The benchmarks: conversion against python3-xlsxwriter, start-up, upload,
# map export.
# run.sh BIN_DIR [RECORDS]   (RECORDS: measurement records, default 1000000)
# Prints one block of figures per benchmark; docs/performance.md has a run.
set -euo pipefail
bin=$(cd "$1" && pwd)
records=${2:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
py=/usr/bin/python3  # Debian's, where python3-xlsxwriter is installed
work=$(mktemp -d)
sim_pid=
cleanup() { [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# Runs a command under /usr/bin/time; prints "wall user+sys peak_MB".
measure() {
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" > "$work/out" 2> "$work/err" \
    || { echo "failed: $*"; cat "$work/err"; exit 1; }
  read -r wall user sys kb < "$work/time"
  printf '%s %.2f %.0f\n' "$wall" "$(echo "$user + $sys" | bc)" "$(echo "$kb / 1024" | bc)"
}

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"

# 1. Conversion: all four outputs, then the peer writing the same cells.
echo "== conversion: $records records, 15 batches, 30 lots"
# The cells of both workbooks agree (checked on a small transfer).
"$py" "$here/make_transfer.py" 2000 "$work/check.trf"
"$bin/caliprog-cli" convert "$work/check.trf" --csv "$work/check.csv" --xlsx "$work/ours.xlsx"
"$py" "$here/peer_workbook.py" "$work/check.csv" "$work/peer.xlsx" 3 > /dev/null
if [ -f "$here/../tests/data/transfer/read_workbook.py" ]; then
  cmp -s <("$py" "$here/../tests/data/transfer/read_workbook.py" "$work/ours.xlsx") \
         <("$py" "$here/../tests/data/transfer/read_workbook.py" "$work/peer.xlsx") \
    && echo "same cells in both workbooks: yes" || echo "same cells in both workbooks: NO"
fi

for n in $((records / 4)) "$records"; do
  "$py" "$here/make_transfer.py" "$n" "$work/t.trf"
  rm -f "$work"/o.*
  res=$(measure "$bin/caliprog-cli" convert "$work/t.trf" \
      --txt "$work/o.txt" --csv "$work/o.csv" --raw "$work/o.raw" --xlsx "$work/o.xlsx")
  read -r wall cpu mb <<< "$res"
  echo "caliprog-cli convert, $n records: ${wall} s wall, ${cpu} s cpu, peak ${mb} MB" \
       "(transfer $(( $(stat -c %s "$work/t.trf") / 1048576 )) MB, workbook $(( $(stat -c %s "$work/o.xlsx") / 1048576 )) MB)"
  ours=$wall
done
res=$(measure "$py" "$here/peer_workbook.py" "$work/o.csv" "$work/p.xlsx" 3)
read -r wall cpu mb <<< "$res"
echo "python3-xlsxwriter, $records records: ${wall} s wall for the whole script, ${cpu} s cpu, peak ${mb} MB"
echo "  $(cat "$work/out")"
peer=$(sed -n 's/.*workbook \([0-9.]*\) s.*/\1/p' "$work/out")
echo "ratio: the peer's workbook alone / our whole conversion = $(echo "scale=2; $peer / $ours" | bc)"

# 2. Start-up: caliprog offscreen until the receive window is shown, with a
# probe preloaded that ends it there; settings in a fresh temporary home.
echo "== start-up"
g++ -std=c++20 -O2 -shared -fPIC "$here/startup_probe.cpp" -o "$work/probe.so" \
    $(pkg-config --cflags --libs Qt6Widgets)
mkdir -p "$work/home"
for i in 1 2 3 4 5; do
  res=$(measure env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
      XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/home" \
      QT_QPA_PLATFORM=offscreen LD_PRELOAD="$work/probe.so" timeout 60 "$bin/caliprog")
  read -r wall cpu mb <<< "$res"
  echo "run $i: $(grep -o 'shown after.*' "$work/err"), process ${wall} s wall, peak ${mb} MB"
done

# 3. Upload: a 200-line program into caliper-sim on a pseudo-terminal.
echo "== upload: 200 lines, floor 200 x 20 ms = 4.00 s"
"$py" "$here/make_program.py" 200 "$work/p.prg"
for i in 1 2 3; do
  "$bin/caliper-sim" --once > "$work/sim.out" 2> "$work/sim.log" &
  sim_pid=$!
  for _ in $(seq 50); do port=$(head -n 1 "$work/sim.out"); [ -n "$port" ] && break; sleep 0.1; done
  res=$(measure timeout 60 "$bin/caliprog-cli" send "$work/p.prg" --port "$port")
  read -r wall cpu mb <<< "$res"
  wait "$sim_pid"; sim_pid=
  echo "run $i: ${wall} s wall ($(echo "scale=1; ($wall - 4) * 100 / 4" | bc) % over the floor), ${cpu} s cpu, peak ${mb} MB"
done

# 4. Stand view: reading a 100,000-tree stand, its figures, both charts
# built and drawn, the window opened (offscreen).
echo "== stand view: 100,000 trees"
res=$(measure env QT_QPA_PLATFORM=offscreen CALIPROG_STAND_TREES=100000 "$bin/tst_stand_benchmarks")
read -r wall cpu mb <<< "$res"
grep -o 'aLargeStand() .*' "$work/out" | sed 's/^aLargeStand() /  /'
echo "whole run: ${wall} s wall, ${cpu} s cpu, peak ${mb} MB"

# 5. Map export: 100,000 trees with a latitude and longitude each (and their
# lots), as a GeoPackage, as GeoJSON, and both at once.
trees=100000
echo "== map export: $trees trees with GPS positions, 15 batches, 30 lots"
"$py" "$here/make_transfer.py" --gps "$trees" "$work/gps.trf"
for outputs in "--gpkg $work/m.gpkg" "--geojson $work/m.geojson" "--gpkg $work/m.gpkg --geojson $work/m.geojson"; do
  rm -f "$work"/m.*
  # shellcheck disable=SC2086  # the options are words
  res=$(measure "$bin/caliprog-cli" export "$work/gps.trf" $outputs)
  read -r wall cpu mb <<< "$res"
  echo "caliprog-cli export ${outputs//$work\//}: ${wall} s wall, ${cpu} s cpu, peak ${mb} MB" \
       "($(for f in "$work"/m.*; do printf '%s %s MB ' "${f##*/}" $(( $(stat -c %s "$f") / 1048576 )); done))"
done
