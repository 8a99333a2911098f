#!/usr/bin/env python3
"""Writes a transfer of a measured stand, for the stand view's benchmark,
its pictures and trying it out.

make_stand.py TREES OUT [LOTS]: the inventory table's fields (tree, form,
diameter in mm, species, height in m, and the tree's latitude and
longitude), one batch, LOTS lots (default 10) and TREES trees spread over
them. Diameters and heights follow each species' height curve with some
scatter; one tree in 500 has a measuring mistake (a slipped decimal point,
a height far too tall or below breast height). The same on every run.
"""
import math
import random
import sys

SPECIES = ["Pine", "Spruce", "Birch", "Aspen"]
# Näslund's a and b (d in cm, h in m) and the share of each species.
CURVES = [(1.05, 0.175, 0.5), (1.25, 0.150, 0.3), (1.00, 0.205, 0.15), (0.95, 0.190, 0.05)]


def main():
    trees = int(sys.argv[1])
    out = sys.argv[2]
    lots = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    rnd = random.Random(20261215)
    lines = [
        "V,2.5.1,INVENTORY,Cubic inventory,0,1,1,0000,",
        "T,Batch,0,2,0,,,,,,",
        "T,Owner,2,10,0,,,,,,",
        "E,Plot,0,2,0,,,,,,",
        "E,Latitude,5,9,4,,,,,,",
        "E,Longitude,6,10,4,,,,,,",
        "M,Tree,0,4,0,1,9999,1,,0,1,",
        "M,Form,0,1,0,1,6,1,,1,1,",
        "M,Diameter,2,3,0,50,800,0,mm,0,1,",
        "M,Species,1,8,0,0,0,0,,0,1,," + ",".join(SPECIES),
        "M,Height,0,3,1,2,45,1,m,0,1,",
        "M,Latitude,6,9,4,0,0,0,,0,1,",
        "M,Longitude,7,10,4,0,0,0,,0,1,",
        "H,0,1,Forestry",
    ]
    weights = [c[2] for c in CURVES]
    per_lot = max(1, trees // lots)
    written = 0
    for lot in range(lots):
        lat0 = 6112.0 + lot * 0.35
        lon0 = 2448.0 + lot * 0.5
        lines.append(f"W,0,{lot},{lot + 1},{lat0:.4f},{lon0:010.4f}")
        n = per_lot if lot < lots - 1 else trees - written
        for t in range(1, n + 1):
            s = rnd.choices(range(len(SPECIES)), weights)[0]
            a, b, _ = CURVES[s]
            d = max(50, min(800, int(rnd.weibullvariate(230, 2.6))))
            dcm = d / 10
            h = 1.3 + (dcm / (a + b * dcm)) ** 2 + rnd.gauss(0, 0.9)
            mistake = rnd.random() < 0.002
            if mistake:
                h = rnd.choice([h / 10, h * 1.6, 1.0])
            h = max(0.5, min(45.0, h))
            lat = lat0 + rnd.uniform(-0.05, 0.05)
            lon = lon0 + rnd.uniform(-0.08, 0.08)
            form = 1 + (d // 150) % 6
            lines.append(f"D,0,{lot},{t},{form},{d},{s + 1},{h:.1f},{lat:.4f},{lon:010.4f}")
        written += n
    with open(out, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


if __name__ == "__main__":
    main()
