#!/usr/bin/env python3
"""Writes a stock report template of someone else's making, with openpyxl:
styles, merged cells, widths, a number format of its own, a formula and a
sheet beyond the fifteen pages. usage: foreign_template.py OUTPUT.xlsx"""
import sys

from openpyxl import Workbook
from openpyxl.styles import Border, Font, PatternFill, Side

wb = Workbook()
for g in range(1, 16):
    ws = wb.active if g == 1 else wb.create_sheet()
    ws.title = "Batch %d" % g
    ws["A1"] = "Owner"
    ws["A1"].font = Font(bold=True, color="FF0000")
    ws["B1"] = "#B1"
    ws["B1"].fill = PatternFill("solid", fgColor="FFFF00")
    ws["B2"] = "#B2"
    ws.merge_cells("B2:D2")
    ws["C5"] = "#C1"
    ws["C5"].number_format = "0.0000"
    ws["D5"] = "#D1,30"
    ws["D5"].border = Border(bottom=Side(style="double"))
    ws["E5"] = "=D5*2"
    ws.column_dimensions["B"].width = 30
notes = wb.create_sheet("Notes")
notes["A1"] = "#B2 is not filled here"
wb.save(sys.argv[1])
