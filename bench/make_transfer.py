#!/usr/bin/env python3
"""Writes a caliper transfer for the conversion benchmark.

make_transfer.py [--gps] RECORDS OUT [BATCHES LOTS]: the definition lines,
then BATCHES batch records, LOTS lot records spread over them and RECORDS
measurement records spread over the lots. The values are pseudo-random but
the same on every run, so two runs convert the same cells. --gps adds a
latitude and a longitude to every lot and every tree (for the map export),
around 60 N 24 E.
"""
import sys


def main():
    args = [a for a in sys.argv[1:] if a != "--gps"]
    gps = len(args) < len(sys.argv) - 1
    records = int(args[0])
    out = args[1]
    batches = int(args[2]) if len(args) > 2 else 15
    lots = int(args[3]) if len(args) > 3 else 30
    lines = [
        "V,2.5.1",
        "T,Batch,0,3,0",
        "T,Stand,1,5,0,,,,,,,North,South",
        "T,Felled,3,8,0",
        "E,Lot,0,3,0",
        "M,Species,1,0,0,0,0,0,0,0,0,0,Pine,Spruce,Birch",
        "M,Diameter,0",
        "M,Height,0",
    ]
    if gps:
        lines[5:5] = ["E,Latitude,5,9,4", "E,Longitude,6,10,4"]
        lines += ["M,Latitude,6,9,4", "M,Longitude,7,10,4"]
    seed = 12345
    lot = 0
    written = 0
    with open(out, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
        for b in range(batches):
            f.write("H,%d,%d,%d,2008%02d%02d\r\n" % (b, b + 1, b % 2 + 1, b % 12 + 1, b % 28 + 1))
            first, last = lots * b // batches, lots * (b + 1) // batches
            for l in range(last - first):
                # A lot's centre, its trees within about 20 m of it.
                north, east = 6010.0 + lot * 0.05, 2430.0 + lot * 0.1
                f.write("W,%d,%d,%d%s\r\n" % (b, l, lot + 1,
                        ",%09.4f,%010.4f" % (north, east) if gps else ""))
                count = records * (lot + 1) // lots - written
                rows = []
                for _ in range(count):
                    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
                    place = ",%09.4f,%010.4f" % (north + (seed >> 3) % 100 / 10000,
                                                 east + (seed >> 9) % 100 / 10000) if gps else ""
                    rows.append("D,%d,%d,%d,%d,%d.%d%s\r\n" % (
                        b, l, seed % 3 + 1, 80 + (seed >> 4) % 520,
                        12 + (seed >> 13) % 25, (seed >> 8) % 10, place))
                f.write("".join(rows))
                written += count
                lot += 1


if __name__ == "__main__":
    main()
