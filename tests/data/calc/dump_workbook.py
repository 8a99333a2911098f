#!/usr/bin/env python3
"""Prints a workbook as JSON, read by openpyxl (an outside reader), for the
tests to check cell by cell: values and their types, number formats, fonts,
alignment, borders, formulas, column widths, merged cells, sheet states,
gridlines, the pictures of each sheet's drawing, and the charts: as openpyxl
finds them and as the package links them (read from the zip, since openpyxl
keeps charts only in part).

usage: dump_workbook.py WORKBOOK
"""
import json
import posixpath
import re
import sys
import xml.etree.ElementTree as ET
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


NS = {
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "pr": "http://schemas.openxmlformats.org/package/2006/relationships",
    "ct": "http://schemas.openxmlformats.org/package/2006/content-types",
    "c": "http://schemas.openxmlformats.org/drawingml/2006/chart",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
}
R_ID = "{%s}id" % NS["r"]


def relationships(z, part):
    """Id -> (type's last word, target part) of a part's relationships."""
    rels = posixpath.join(posixpath.dirname(part), "_rels", posixpath.basename(part) + ".rels")
    if rels not in z.namelist():
        return {}
    out = {}
    for r in ET.fromstring(z.read(rels)).findall("pr:Relationship", NS):
        target = r.get("Target")
        if not target.startswith("/"):
            target = posixpath.normpath(posixpath.join(posixpath.dirname(part), target))
        out[r.get("Id")] = (r.get("Type").rsplit("/", 1)[-1], target.lstrip("/"))
    return out


def pictures(path):
    """Anchors of the pictures of every sheet, by sheet file name."""
    out = {}
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        for sheet in [n for n in names if re.match(r"xl/worksheets/sheet\d+\.xml$", n)]:
            for kind, drawing in relationships(z, sheet).values():
                if kind != "drawing":
                    continue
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


def texts(element):
    return "".join(t.text or "" for t in element.iter("{%s}t" % NS["a"])) if element is not None else None


def chart_json(z, part, types):
    root = ET.fromstring(z.read(part))
    plot = root.find("c:chart/c:plotArea", NS)
    kinds = [e for e in plot if e.tag.endswith("Chart")]

    def ref(series, name):
        f = series.find(name + "//c:f", NS)
        return f.text if f is not None else None

    series = []
    for kind in kinds:
        for s in kind.findall("c:ser", NS):
            series.append({"name": ref(s, "c:tx"), "cat": ref(s, "c:cat"), "val": ref(s, "c:val")})
    def value(kind, name):
        e = kind.find(name, NS)
        return e.get("val") if e is not None else None

    return {"part": part, "contentType": types.get("/" + part),
            "kinds": [k.tag.split("}")[1] for k in kinds],
            "grouping": [value(k, "c:grouping") for k in kinds],
            "barDir": [value(k, "c:barDir") for k in kinds],
            "title": texts(root.find("c:chart/c:title", NS)),
            "axisTitles": [texts(ax.find("c:title", NS)) for ax in plot
                           if ax.tag.endswith("Ax")],
            "series": series}


def charts(path):
    """Per sheet with charts (chart sheets included), by name: its drawing,
    the drawing's content type and the charts the drawing anchors."""
    out = {}
    with zipfile.ZipFile(path) as z:
        types = {o.get("PartName"): o.get("ContentType")
                 for o in ET.fromstring(z.read("[Content_Types].xml")).findall("ct:Override", NS)}
        workbook = "xl/workbook.xml"
        book_rels = relationships(z, workbook)
        for sheet in ET.fromstring(z.read(workbook)).find("m:sheets", NS):
            kind, part = book_rels[sheet.get(R_ID)]
            drawing_ref = ET.fromstring(z.read(part)).find("m:drawing", NS)
            if drawing_ref is None:
                continue
            drawing_kind, drawing = relationships(z, part)[drawing_ref.get(R_ID)]
            chart_parts = [target for kind, target in relationships(z, drawing).values() if kind == "chart"]
            if not chart_parts:
                continue
            out[sheet.get("name")] = {
                "sheetKind": kind, "drawingKind": drawing_kind, "drawing": drawing,
                "drawingContentType": types.get("/" + drawing),
                "charts": [chart_json(z, c, types) for c in sorted(chart_parts)]}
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
            "openpyxlCharts": len(ws._charts),
        })
    print(json.dumps({"sheets": sheets, "sheetNames": wb.sheetnames,
                      "chartsheets": {cs.title: len(cs._charts) for cs in wb.chartsheets},
                      "active": wb.active.title if wb.active else None,
                      "pictures": pictures(path), "charts": charts(path)}, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1])
