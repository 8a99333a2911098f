#!/usr/bin/env python3
"""Writes a stock report template with charts, with openpyxl: on the first
page a column chart of the lots' volumes, which the report fills, and a
chart sheet among the pages drawing the same cells.
usage: chart_template.py OUTPUT.xlsx"""
import sys

from openpyxl import Workbook
from openpyxl.chart import BarChart, Reference

wb = Workbook()
for g in range(1, 16):
    ws = wb.active if g == 1 else wb.create_sheet()
    ws.title = "Batch %d" % g
    ws["A4"], ws["B4"], ws["C4"] = "Lot", "Trees", "Volume"
    for lot in (1, 2):
        ws["A%d" % (lot + 4)] = "#L%d,1" % lot
        ws["B%d" % (lot + 4)] = "#D%d,30" % lot
        ws["C%d" % (lot + 4)] = "#C%d" % lot


def volume_chart():
    page = wb["Batch 1"]
    chart = BarChart()
    chart.title = "Volume per lot"
    chart.add_data(Reference(page, min_col=3, min_row=4, max_row=6), titles_from_data=True)
    chart.set_categories(Reference(page, min_col=1, min_row=5, max_row=6))
    return chart


wb["Batch 1"].add_chart(volume_chart(), "E2")
# Second in the tabs: the pages keep their numbers among the worksheets.
wb.create_chartsheet("Volumes", 1).add_chart(volume_chart())
wb.save(sys.argv[1])
