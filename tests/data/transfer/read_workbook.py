#!/usr/bin/env python3
"""Prints the first worksheet of a workbook as JSON, read by openpyxl:
every non-empty cell with its type (n number, d date, s text), value and
number format, and the custom column widths."""
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
cells = {}
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        if cell.is_date:
            kind, value = "d", cell.value.strftime("%Y-%m-%d")
        elif isinstance(cell.value, (int, float)):
            kind, value = "n", cell.value
        else:
            kind, value = "s", str(cell.value)
        cells[cell.coordinate] = {"t": kind, "v": value, "f": cell.number_format}
widths = {}
for dim in sheet.column_dimensions.values():
    if dim.customWidth and dim.width:
        for i in range(dim.min, dim.max + 1):
            widths[get_column_letter(i)] = dim.width
print(json.dumps({"sheets": len(book.worksheets), "cells": cells, "widths": widths}))
