#!/usr/bin/env python3
"""Writes a program of LINES lines for the upload benchmark: the version line,
field definitions in turn, and the closing line. make_program.py LINES OUT"""
import sys

lines_wanted, out = int(sys.argv[1]), sys.argv[2]
body = [
    "T,Batch%d,0,2,0,,,,,,",
    "T,Owner%d,1,10,,,,,,,,State,Private",
    "E,Lot%d,0,2,0,,,,,,",
    "M,Tree%d,0,4,0,1,9999,1,,,1,",
    "M,Species%d,1,8,,,,,,,1,,Pine,Spruce,Birch",
    "M,Diameter%d,2,3,0,70,650,1,mm,,1,",
]
lines = ["V,2.5,BENCH,Upload benchmark,0,1,1,0000,"]
lines += [body[i % len(body)] % i for i in range(lines_wanted - 2)]
lines.append("N,1")
with open(out, "w", newline="") as f:
    f.write("".join(line + "\r\n" for line in lines))
