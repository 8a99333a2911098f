#!/usr/bin/env python3
"""Writes a caliper transfer for the conversion benchmark.

make_transfer.py RECORDS OUT [BATCHES LOTS]: the definition lines, then
BATCHES batch records, LOTS lot records spread over them and RECORDS
measurement records spread over the lots. The values are pseudo-random but
the same on every run, so two runs convert the same cells.
"""
import sys


def main():
    records = int(sys.argv[1])
    out = sys.argv[2]
    batches = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    lots = int(sys.argv[4]) if len(sys.argv) > 4 else 30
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
    seed = 12345
    lot = 0
    written = 0
    with open(out, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
        for b in range(batches):
            f.write("H,%d,%d,%d,2008%02d%02d\r\n" % (b, b + 1, b % 2 + 1, b % 12 + 1, b % 28 + 1))
            first, last = lots * b // batches, lots * (b + 1) // batches
            for l in range(last - first):
                f.write("W,%d,%d,%d\r\n" % (b, l, lot + 1))
                count = records * (lot + 1) // lots - written
                rows = []
                for _ in range(count):
                    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
                    rows.append("D,%d,%d,%d,%d,%d.%d\r\n" % (
                        b, l, seed % 3 + 1, 80 + (seed >> 4) % 520,
                        12 + (seed >> 13) % 25, (seed >> 8) % 10))
                f.write("".join(rows))
                written += count
                lot += 1


if __name__ == "__main__":
    main()
