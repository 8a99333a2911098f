#!/usr/bin/env python3
"""Prints a workbook as JSON, read by openpyxl (an outside reader), for the
tests to check cell by cell: values and their types, number formats, fonts,
alignment, borders, formulas, column widths, merged cells, sheet states,
gridlines, and the pictures of each sheet's drawing.

usage: dump_workbook.py WORKBOOK
"""
import json
import posixpath
import re
import sys
import zipfile

from openpyxl import load_workbook
from openpyxl.utils import get_column_letter


def side(s):
    return s.style if s is not None and s.style else None


def cell_json(c):
    value = c.value
    kind = c.data_type  # n, s, f, b, d, e
    if hasattr(value, "isoformat"):
        value = value.isoformat()
    out = {"v": value, "t": kind, "fmt": c.number_format}
    if c.has_style:
        f = c.font
        out["font"] = {"size": f.sz, "italic": bool(f.i), "bold": bool(f.b)}
        out["align"] = c.alignment.horizontal
        b = c.border
        out["border"] = [side(b.left), side(b.right), side(b.top), side(b.bottom)]
        if c.fill is not None and c.fill.fgColor is not None and c.fill.fill_type:
            out["fill"] = c.fill.fgColor.rgb
    return out


def widths(ws):
    result = {}
    for key, dim in ws.column_dimensions.items():
        if dim.width is None or not dim.customWidth:
            continue
        lo = dim.min or 1
        hi = min(dim.max or lo, 200)
        for col in range(lo, hi + 1):
            result[get_column_letter(col)] = round(dim.width, 2)
    return result


def pictures(path):
    """Anchors of the pictures of every sheet, by sheet file name."""
    out = {}
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        for sheet in [n for n in names if re.match(r"xl/worksheets/sheet\d+\.xml$", n)]:
            rels = "xl/worksheets/_rels/" + posixpath.basename(sheet) + ".rels"
            if rels not in names:
                continue
            for target in re.findall(rb'Target="([^"]*drawing[^"]*)"', z.read(rels)):
                drawing = posixpath.normpath(posixpath.join("xl/worksheets", target.decode()))
                xml = z.read(drawing).decode()
                for anchor in re.findall(r"<xdr:(?:one|two)CellAnchor.*?</xdr:(?:one|two)CellAnchor>", xml, re.S):
                    frm = re.search(r"<xdr:from><xdr:col>(\d+)</xdr:col><xdr:colOff>(\d+)</xdr:colOff>"
                                    r"<xdr:row>(\d+)</xdr:row><xdr:rowOff>(\d+)</xdr:rowOff>", anchor)
                    ext = re.search(r'<a:ext cx="(\d+)" cy="(\d+)"', anchor)
                    out.setdefault(sheet, []).append({
                        "col": int(frm.group(1)), "colOff": int(frm.group(2)),
                        "row": int(frm.group(3)), "rowOff": int(frm.group(4)),
                        "cx": int(ext.group(1)), "cy": int(ext.group(2)),
                        "pic": "<xdr:pic>" in anchor})
    return out


def main(path):
    wb = load_workbook(path)
    sheets = []
    for ws in wb.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None or c.has_style:
                    cells[c.coordinate] = cell_json(c)
        sheets.append({
            "name": ws.title,
            "state": ws.sheet_state,
            "gridlines": ws.sheet_view.showGridLines is not False,
            "cells": cells,
            "widths": widths(ws),
            "merged": sorted(str(r) for r in ws.merged_cells.ranges),
            "page": {"orientation": ws.page_setup.orientation,
                     "fitToPage": bool(ws.sheet_properties.pageSetUpPr
                                       and ws.sheet_properties.pageSetUpPr.fitToPage),
                     "fitToWidth": ws.page_setup.fitToWidth,
                     "fitToHeight": ws.page_setup.fitToHeight,
                     "titleRows": ws.print_title_rows},
        })
    print(json.dumps({"sheets": sheets, "active": wb.active.title if wb.active else None,
                      "pictures": pictures(path)}, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
