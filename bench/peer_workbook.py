#!/usr/bin/env python3
"""The peer of the conversion benchmark: python3-xlsxwriter writing the cells
of our tab-separated output into a workbook.

peer_workbook.py CSV XLSX DATE_COLUMNS (1-based, comma separated)

The cells are the ones our workbook holds: a text that reads as a number is
written as a number, a date column as a serial day with the date format,
anything else as text, in constant-memory mode (ours streams its rows too). Rows are read and
typed a chunk at a time, and only the calls into xlsxwriter and the close
are counted as the workbook's time; the reading is reported on its own.
"""
import datetime
import re
import sys
import time

import xlsxwriter

MONTHS = {m: i + 1 for i, m in enumerate(
    "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split())}
EPOCH = datetime.date(1899, 12, 30).toordinal()
NUMBER = re.compile(r"[+-]?(0|[1-9][0-9]*)(\.[0-9]*)?([eE][+-]?[0-9]+)?$|[+-]?\.[0-9]+$")


def typed(text, is_date):
    if is_date:
        parts = text.split(" ")
        if len(parts) == 3 and parts[1] in MONTHS:
            day = datetime.date(int(parts[2]), MONTHS[parts[1]], int(parts[0]))
            return ("d", float(day.toordinal() - EPOCH))
    if NUMBER.match(text):
        return ("n", float(text))
    return ("s", text)


def main():
    source, target = sys.argv[1], sys.argv[2]
    dates = {int(c) - 1 for c in sys.argv[3].split(",") if c} if len(sys.argv) > 3 else set()
    read_seconds = 0.0
    start = time.perf_counter()
    book = xlsxwriter.Workbook(target, {"constant_memory": True, "use_zip64": True})
    sheet = book.add_worksheet()
    date_format = book.add_format({"num_format": "m/d/yyyy"})
    sheet.set_column(0, 78, 15)
    write_number, write_string = sheet.write_number, sheet.write_string
    write_seconds = time.perf_counter() - start
    cells = 0
    with open(source, encoding="cp1252", newline="") as f:
        row = 0
        while True:
            t0 = time.perf_counter()
            lines = f.readlines(1 << 20)
            if not lines:
                break
            chunk = []
            for line in lines:
                for col, text in enumerate(line.rstrip("\r\n").split("\t")):
                    if text:
                        kind, value = typed(text, col in dates and row > 1)
                        chunk.append((row, col, kind, value))
                row += 1
            t1 = time.perf_counter()
            for r, c, kind, value in chunk:
                if kind == "s":
                    write_string(r, c, value)
                elif kind == "d":
                    write_number(r, c, value, date_format)
                else:
                    write_number(r, c, value)
            cells += len(chunk)
            t2 = time.perf_counter()
            read_seconds += t1 - t0
            write_seconds += t2 - t1
    t0 = time.perf_counter()
    book.close()
    write_seconds += time.perf_counter() - t0
    print("peer cells %d read_and_type %.2f s workbook %.2f s" % (cells, read_seconds, write_seconds))


if __name__ == "__main__":
    main()
