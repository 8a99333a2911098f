#!/usr/bin/env bash
# caliprog-cli export: a transfer on a map, read back with GDAL's own ogrinfo
# and python3's json, as a GIS would read it.
set -u
command -v ogrinfo >/dev/null || { echo "SKIP: ogrinfo (gdal-bin) is not installed"; exit 77; }
cli="$BIN/caliprog-cli"
plots="$SRC/tests/data/geo/plots.trf"
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"

# plots.trf: tree 1 with its own fix, tree 2 with a fix of 0 in a lot without
# one (so its batch's), tree 3 without GPS values in a lot with a fix, tree 4
# with 70 minutes of latitude under a lot and batch without a fix.
"$cli" export "$plots" --gpkg "$work/plots.gpkg" --geojson "$work/plots.geojson" || fail "export exited $?"

summary=$(ogrinfo -ro -al -so "$work/plots.gpkg") || fail "ogrinfo cannot read the GeoPackage"
for layer in "batches|2" "lots|3" "trees|4"; do
  grep -A2 "^Layer name: ${layer%|*}$" <<<"$summary" | grep -qx "Feature Count: ${layer#*|}" \
    || fail "layer ${layer%|*} is missing or has not ${layer#*|} features"
done
[ "$(grep -c 'ID\["EPSG",4326\]\]$' <<<"$summary")" -eq 3 ] || fail "not every layer is in EPSG:4326"
trees=$(sed -n '/^Layer name: trees$/,$p' <<<"$summary")
for field in "batch_id: Integer64" "lot_id: Integer64" "tree_in_lot: Integer64" "line: Integer64" \
             "position_of: String" "Species: String" "Diameter: Integer64" "Height: Real" \
             "Latitude: Real" "UTC time: String" "Satellites: Integer64"; do
  grep -q "^$field " <<<"$trees" || fail "trees has no field $field"
done
lots=$(sed -n '/^Layer name: lots$/,/^Layer name: trees$/p' <<<"$summary")
grep -q "^Date: Date " <<<"$summary" && grep -q "^Date: Date " <<<"$lots" \
  || fail "the batch's and the lot's Date fields are not dates under their own names"

# A point's coordinates in the GIS order (x longitude, y latitude), and a
# point for tree 2 from its batch, none for tree 4.
feature() { ogrinfo -ro -q "$work/plots.gpkg" "$1" -fid "$2"; }
feature trees 1 | grep -q "POINT (24.525 60.2166666667)" || fail "tree 1: $(feature trees 1)"
feature trees 2 | grep -q "position_of (String) = batch" || fail "tree 2 is not at its batch"
feature trees 2 | grep -q "POINT (24.5 60.205)" || fail "tree 2: $(feature trees 2)"
feature trees 2 | grep -q "Diameter (Integer64) = (null)" || fail "tree 2's diameter x is not null"
feature trees 3 | grep -q "position_of (String) = lot" || fail "tree 3 is not at its lot"
feature trees 4 | grep -q "POINT" && fail "tree 4 without a fix has a point: $(feature trees 4)"
feature trees 4 | grep -q "position_of (String) = (null)" || fail "tree 4 names a position"

# The GeoJSON: trees with their lot and batch values, lon/lat, a null geometry.
python3 - "$work/plots.geojson" <<'PY' || fail "the GeoJSON"
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
assert doc["type"] == "FeatureCollection" and "crs" not in doc, doc.keys()
f = doc["features"]
assert len(f) == 4, len(f)
assert f[0]["geometry"] == {"type": "Point", "coordinates": [24.525, 60.2166666667]}, f[0]["geometry"]
p = f[0]["properties"]
assert (p["batch_Plot"], p["batch_Date"], p["lot_Lot"], p["lot_field_5"]) == (1, "2024-01-31", 1, "Moist"), p
assert (p["Latitude"], p["lot_Latitude"], p["batch_Latitude"]) == (60.2166666667, None, 60.205), p
assert (p["Species"], p["Diameter"], p["tree_in_lot"], p["line"]) == ("Spruce", 245, 1, 21), p
assert f[1]["properties"]["Latitude"] is None and f[1]["properties"]["Diameter"] is None
# A tree's 0 is not measured (the CSV leaves it empty); the tree's own
# Tree number 2.5 and the batch's values stay.
assert f[1]["properties"]["Satellites"] is None and f[1]["properties"]["Tree"] == 2.5
assert f[2]["properties"]["lot_Lot"] == 2 and f[2]["properties"]["position_of"] == "lot"
assert f[3]["geometry"] is None and f[3]["properties"]["position_of"] is None
PY

# Southern and western: from the options, then from the workbench's settings.
"$cli" export "$plots" --latitude s --longitude W --geojson - > "$work/sw.geojson" || fail "S/W exited $?"
mkdir -p "$XDG_CONFIG_HOME/Velkor" && printf '[Map]\nhemispheres=SW\n' > "$XDG_CONFIG_HOME/Velkor/Caliprog2.conf"
"$cli" export - --gpkg "$work/sw.gpkg" < "$plots" || fail "export of standard input exited $?"
python3 - "$work/sw.geojson" <<'PY' || fail "S/W GeoJSON"
import json, sys
f = json.load(open(sys.argv[1]))["features"]
assert f[0]["geometry"]["coordinates"] == [-24.525, -60.2166666667], f[0]["geometry"]
assert f[0]["properties"]["batch_Latitude"] == -60.205, f[0]["properties"]
PY
ogrinfo -ro -q "$work/sw.gpkg" trees -fid 1 | grep -q "POINT (-24.525 -60.2166666667)" \
  || fail "stored S/W: $(ogrinfo -ro -q "$work/sw.gpkg" trees -fid 1)"
"$cli" export "$plots" --latitude N --geojson - | grep -q '"coordinates":\[-24.525,60.2166666667\]' \
  || fail "--latitude N over stored S/W"

# Refusals: exit 1 with nothing written; usage and unwritable files exit 2.
expect() {
  local want=$1 pattern=$2; shift 2
  err=$("$cli" export "$@" 2>&1 >/dev/null); rc=$?
  [ $rc -eq "$want" ] || fail "'$*' exited $rc, not $want: $err"
  grep -q -- "$pattern" <<<"$err" || fail "'$*' said: $err"
}
expect 1 "holds no GPS position" "$SRC/tests/data/transfer/example.trf" --gpkg "$work/none.gpkg"
sed 's/^V,2\.5\.1/V,2.4.0/' "$plots" > "$work/old.trf"
expect 1 "line 1: Caliper and Pc version not compatible" "$work/old.trf" --gpkg "$work/old.gpkg" --geojson "$work/old.geojson"
[ ! -e "$work/none.gpkg" ] && [ ! -e "$work/old.gpkg" ] && [ ! -e "$work/old.geojson" ] || fail "a refusal wrote a file"
expect 2 "cannot be written to standard output" "$plots" --gpkg -
expect 2 "needs --gpkg or --geojson" "$plots"
expect 2 "--latitude takes N or S" "$plots" --latitude X --gpkg "$work/x.gpkg"
expect 2 "$work/no/such/plots.gpkg" "$plots" --gpkg "$work/no/such/plots.gpkg"
# A device in place of the file would be replaced by it: refused untouched.
expect 2 "/dev/null cannot be written" "$plots" --gpkg /dev/null
[ -c /dev/null ] || fail "/dev/null is no longer a device"
expect 2 "/proc/plots.geojson" "$plots" --geojson /proc/plots.geojson
mkdir "$work/locked" && chmod a-w "$work/locked"
if [ ! -w "$work/locked" ]; then  # not as root
  expect 2 "$work/locked/plots.gpkg" "$plots" --gpkg "$work/locked/plots.gpkg"
  expect 2 "$work/locked/plots.geojson" "$plots" --geojson "$work/locked/plots.geojson"
fi
# Ctrl-C or SIGTERM in the middle of an export: nothing is put in place and
# nothing is left beside it. A large stand keeps the export busy long
# enough to be caught while its scratch file exists.
python3 - "$work/large.trf" <<'PY'
import sys
with open(sys.argv[1], "w", newline="\r\n") as out:
    out.write("V,2.5.1\nT,Plot,0,3,0\nM,Diameter,2,3,0\nM,Latitude,6,9,4\nM,Longitude,7,10,4\nH,0,1\n")
    for i in range(400000):
        out.write("D,0,0,%d,60%02d.%04d,024%02d.%04d\n" % (100 + i % 500, i % 60, i % 9999, i % 60, i % 7777))
PY
for signal in INT TERM; do
  "$cli" export "$work/large.trf" --gpkg "$work/large.gpkg" 2>"$work/stopped.err" &
  pid=$!
  for _ in $(seq 1 600); do
    compgen -G "$work/.large.gpkg-*" >/dev/null && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.05
  done
  kill -"$signal" $pid 2>/dev/null || fail "the export of a large stand ended before SIG$signal"
  wait $pid; rc=$?
  [ $rc -eq 2 ] || fail "SIG$signal: exited $rc, not 2: $(cat "$work/stopped.err")"
  [ ! -e "$work/large.gpkg" ] || fail "SIG$signal put a map in place"
  left=$(compgen -G "$work/.large.gpkg*") && fail "SIG$signal left: $left"
done

# What a killed export left is cleared by the next one.
: > "$work/.plots.gpkg-999999999-a1B2c3.gpkg"
: > "$work/.plots.gpkg-999999999-a1B2c3.gpkg-journal"
"$cli" export "$plots" --gpkg "$work/plots.gpkg" || fail "export after a killed one exited $?"
left=$(compgen -G "$work/.plots.gpkg*") && fail "scratch files of a killed export stayed: $left"
echo "map export: ok"
