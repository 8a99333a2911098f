#!/usr/bin/env python3
"""Writes the calculation data installed with the programs:

  data/cubic.val             the default cubic coefficient table
  data/reports/sovel1.dat    the stock report's class table (an .xlsx workbook)
  data/reports/sovel1.dev    the stock report's page template (an .xlsx workbook)

Run it from the repository root after changing the model or the layout and
commit the files it writes:  /usr/bin/python3 tools/make_calc_data.py
With --check it writes nothing and checks the cubic table against its
reference trees, its growth over the classes and forms and its form factors,
and that data/cubic.val is the table the model gives.
Needs python3-openpyxl. The volume model is explained in docs/cubic-coefficients.md.
"""
import math
import os
import sys

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.utils import get_column_letter
from openpyxl.worksheet.page import PageMargins

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# A cubic coefficient is the stem volume over bark per metre of tree height,
# in dm3/m: the inventory multiplies it by the tree count and the mean height.
#
# Stem volume over bark in dm3 of a tree of breast-height diameter d (cm) and
# height h (m), Laasasenaho (1982):  v = b0 * d^b1 * b2^d * h^b3 * (h - 1.3)^b4
VOLUME_FUNCTIONS = {
    # species: (b0, b1, b2, b3, b4)
    "pine":   (0.036089, 2.01395, 0.99676, 2.07025, -1.07209),
    "spruce": (0.022927, 1.91505, 0.99146, 2.82541, -1.53547),
    "birch":  (0.011197, 2.10253, 0.98600, 3.98519, -2.65900),
}

# Our assumption: the height of a straight stem of diameter d follows the
# Michailoff curve h = 1.3 + 30 * exp(-12 / d).
HEIGHT_A = 30.0
HEIGHT_B = 12.0

# Our assumption, to be replaced by local values: the share of the form-1
# volume per metre that each cubing form keeps. The earlier table's cuts (down
# to 0.64) would take the large classes of forms 5 and 6 below a breast-height
# form factor of 0.25, too low for a stem, so the steps here are smaller.
FORM_RATIOS = (
    1.00,  # 1 straight single stem, merchantable length over 4 m
    0.96,  # 2 straight single stem, short
    0.92,  # 3 stem forked above 4 m
    0.88,  # 4 stem forked below 4 m
    0.84,  # 5 crooked or heavily branched stem
    0.80,  # 6 pollarded or topped tree
)

# One line per class, labelled 10 to 70 cm. A closed class is computed at its
# label diameter. Class 10 is "10 cm and below" and class 70 "70 cm and
# above": each of these open classes is computed at a typical diameter inside
# it, for the label is the edge of the class, not its middle. The volume per
# metre grows about as d^2, so the typical diameter is the quadratic mean over
# the diameters the class takes, taken as evenly spread: from 5 cm (the
# smallest the ready inventory table measures) to 10.5 cm (the largest that
# rounds to 10) and from 69.5 cm to 80 cm (our assumption for the largest).
CLASS_LABELS = range(10, 71)
OPEN_CLASS_SPANS = {10: (5.0, 10.5), 70: (69.5, 80.0)}


def quadratic_mean(low, high):
    return math.sqrt((high ** 3 - low ** 3) / (3 * (high - low)))


def class_diameter(label):
    """The diameter in whole cm at which the class is computed: 8 and 75 cm for the open classes."""
    span = OPEN_CLASS_SPANS.get(label)
    return round(quadratic_mean(*span)) if span else label


def class_of(d_cm):
    """The label of the class a tree of d cm falls into."""
    return min(max(round(d_cm), CLASS_LABELS[0]), CLASS_LABELS[-1])


# Trees the table must reproduce, within REFERENCE_TOLERANCE, for every species.
REFERENCE_TREES = ((30, 20.0), (20, 17.0), (8, 7.0))
REFERENCE_TOLERANCE = 0.15


def stem_volume(species, d_cm, h_m):
    b0, b1, b2, b3, b4 = VOLUME_FUNCTIONS[species]
    return b0 * d_cm ** b1 * b2 ** d_cm * h_m ** b3 * (h_m - 1.3) ** b4


def height(d_cm):
    return 1.3 + HEIGHT_A * math.exp(-HEIGHT_B / d_cm)


def cubic_coefficient(d_cm, form):
    h = height(d_cm)
    per_metre = sum(stem_volume(s, d_cm, h) for s in VOLUME_FUNCTIONS) / len(VOLUME_FUNCTIONS) / h
    return per_metre * FORM_RATIOS[form - 1]


def cubic_lines():
    return [";".join("%.1f" % cubic_coefficient(class_diameter(label), form) for form in range(1, 7))
            for label in CLASS_LABELS]


def cubic_bytes():
    return ("\r\n".join(cubic_lines()) + "\r\n").encode("ascii")


def write_cubic(path):
    with open(path, "wb") as out:
        out.write(cubic_bytes())


def check_cubic():
    """Checks the table as written (one decimal); returns the faults found."""
    table = [[float(v) for v in line.split(";")] for line in cubic_lines()]
    labels = list(CLASS_LABELS)
    faults = []
    factors = []
    for d, h in REFERENCE_TREES:
        c = table[labels.index(class_of(d))][0]
        for species in VOLUME_FUNCTIONS:
            v = stem_volume(species, d, h)
            diff = c * h / v - 1
            print("%2d cm %4.1f m  %-6s  function %6.1f dm3  table %5.1f x %4.1f = %6.1f dm3  %+5.1f %%"
                  % (d, h, species, v, c, h, c * h, 100 * diff))
            if abs(diff) > REFERENCE_TOLERANCE:
                faults.append("%d cm %g m %s off by %.1f %%" % (d, h, species, 100 * diff))
    for i, (label, row) in enumerate(zip(labels, table)):
        d = class_diameter(label)
        basal = math.pi / 4 * (d / 100) ** 2 * 1000  # dm3 per metre of a cylinder
        for form, c in enumerate(row, start=1):
            factors.append(c / basal)
            if not 0.25 <= c / basal <= 0.70:
                faults.append("%d cm class, form %d: form factor %.3f" % (label, form, c / basal))
            if i and c <= table[i - 1][form - 1]:
                faults.append("%d cm class, form %d: not above the class before" % (label, form))
            if form > 1 and c > row[form - 2]:
                faults.append("%d cm class: form %d above form %d" % (label, form, form - 1))
    print("breast-height form factors of the table: %.3f to %.3f" % (min(factors), max(factors)))
    return faults


# Stock classes: 2 cm diameter classes from 6 to 60 cm over the measured
# diameter in mm (class 10 takes 90 to 109 mm), and 62 for every larger tree.
def stock_classes():
    classes = [(c, c * 10 - 10, c * 10 + 9) for c in range(6, 61, 2)]
    classes.append((62, 610, 9999))
    return classes


THIN = Side(style="thin", color="808080")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)
HEAD_FILL = PatternFill("solid", fgColor="DDE8D5")
TOTAL_FILL = PatternFill("solid", fgColor="F1F1E6")
CENTER = Alignment(horizontal="center", vertical="center", wrap_text=True)


def save(workbook, path):
    workbook.save(path)
    # openpyxl stamps the workbook with the time: keep the files reproducible.
    import zipfile
    fixed = (2024, 1, 1, 0, 0, 0)
    with zipfile.ZipFile(path) as source:
        entries = [(i.filename, source.read(i.filename)) for i in source.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as target:
        for name, data in entries:
            if name == "docProps/core.xml":
                import re
                data = re.sub(rb"<dcterms:(created|modified)([^>]*)>[^<]*<",
                              rb"<dcterms:\1\2>2024-01-01T00:00:00Z<", data)
            target.writestr(zipfile.ZipInfo(name, fixed), data, zipfile.ZIP_DEFLATED)


def write_class_table(path, classes):
    wb = Workbook()
    ws = wb.active
    ws.title = "Classes"
    ws["A1"] = "Diameter classes of the stock report"
    ws["A1"].font = Font(bold=True, size=12)
    ws["A2"] = len(classes)
    ws["B2"] = "classes (rows 4 on)"
    for col, head in enumerate(["Class", "From (mm)", "To (mm)"], start=1):
        cell = ws.cell(row=3, column=col, value=head)
        cell.font = Font(bold=True)
        cell.fill = HEAD_FILL
        cell.border = BOX
    for row, (value, low, high) in enumerate(classes, start=4):
        for col, number in enumerate((value, low, high), start=1):
            cell = ws.cell(row=row, column=col, value=number)
            cell.border = BOX
    for col in "ABC":
        ws.column_dimensions[col].width = 12
    save(wb, path)


LOT_ROWS = 30
FIRST_LOT_ROW = 8


def write_template(path, classes):
    wb = Workbook()
    first_class_col = 5  # E
    volume_col = first_class_col + len(classes)
    last_col = volume_col
    assert last_col <= 35, "the page must fit in columns A to AI"
    total_row = FIRST_LOT_ROW + LOT_ROWS
    for batch in range(1, 16):
        ws = wb.active if batch == 1 else wb.create_sheet()
        ws.title = "Batch %d" % batch
        ws.sheet_view.showGridLines = False
        ws["A1"] = "Stock tally"
        ws["A1"].font = Font(bold=True, size=16)
        ws.merge_cells(start_row=1, start_column=1, end_row=1, end_column=8)
        ws.cell(row=1, column=volume_col - 3, value="Page %d" % batch).font = Font(italic=True)
        # The batch: fields 2 to 7 of the batch record.
        for i in range(6):
            row, col = 2 + i % 3, 1 + (i // 3) * 9
            ws.cell(row=row, column=col, value="Batch field %d" % (i + 2)).font = Font(bold=True)
            ws.merge_cells(start_row=row, start_column=col, end_row=row, end_column=col + 2)
            ws.cell(row=row, column=col + 3, value="#B%d" % (i + 1))
            ws.merge_cells(start_row=row, start_column=col + 3, end_row=row, end_column=col + 7)
        # Column heads.
        ws.cell(row=6, column=first_class_col, value="Trees by diameter class (cm)")
        ws.merge_cells(start_row=6, start_column=first_class_col, end_row=6,
                       end_column=volume_col - 1)
        heads = ["Lot", "Lot field 2", "Lot field 3", "Lot field 4"]
        heads += [str(value) for value, _, _ in classes]
        heads.append("Volume")
        for col, head in enumerate(heads, start=1):
            cell = ws.cell(row=7, column=col, value=int(head) if head.isdigit() else head)
            cell.font = Font(bold=True)
        for row in (6, 7):
            for col in range(1, last_col + 1):
                cell = ws.cell(row=row, column=col)
                cell.fill = HEAD_FILL
                cell.border = BOX
                cell.alignment = CENTER
        # One row per lot.
        for lot in range(1, LOT_ROWS + 1):
            row = FIRST_LOT_ROW + lot - 1
            ws.cell(row=row, column=1, value=lot)
            for k in range(1, 4):
                ws.cell(row=row, column=1 + k, value="#L%d,%d" % (lot, k))
            for i, (value, _, _) in enumerate(classes):
                ws.cell(row=row, column=first_class_col + i, value="#D%d,%d" % (lot, value))
            ws.cell(row=row, column=volume_col, value="#C%d" % lot).number_format = "0.000"
            for col in range(1, last_col + 1):
                cell = ws.cell(row=row, column=col)
                cell.border = BOX
                cell.alignment = Alignment(horizontal="center")
        # Totals over the lots.
        ws.cell(row=total_row, column=1, value="Total").font = Font(bold=True)
        for col in range(first_class_col, last_col + 1):
            letter = get_column_letter(col)
            cell = ws.cell(row=total_row, column=col,
                           value="=SUM(%s%d:%s%d)" % (letter, FIRST_LOT_ROW, letter, total_row - 1))
            cell.font = Font(bold=True)
            if col == volume_col:
                cell.number_format = "0.000"
        for col in range(1, last_col + 1):
            cell = ws.cell(row=total_row, column=col)
            cell.fill = TOTAL_FILL
            cell.border = BOX
            cell.alignment = Alignment(horizontal="center")
        ws.cell(row=total_row + 2, column=1,
                value="Volume of a lot: the sum over its trees of lot field 4 x lot field 3 / 1000"
                      " x class / 100.").font = Font(italic=True, size=9)
        # Widths and page.
        ws.column_dimensions["A"].width = 6
        for col in "BCD":
            ws.column_dimensions[col].width = 11
        for col in range(first_class_col, volume_col):
            ws.column_dimensions[get_column_letter(col)].width = 4.5
        ws.column_dimensions[get_column_letter(volume_col)].width = 10
        ws.freeze_panes = "E8"
        ws.page_setup.orientation = "landscape"
        ws.page_setup.paperSize = ws.PAPERSIZE_A4
        ws.page_setup.fitToWidth = 1
        ws.page_setup.fitToHeight = 0
        ws.sheet_properties.pageSetUpPr.fitToPage = True
        ws.page_margins = PageMargins(left=0.4, right=0.4, top=0.5, bottom=0.5)
        ws.print_title_rows = "6:7"
    save(wb, path)


def main():
    if "--check" in sys.argv[1:]:
        faults = check_cubic()
        # The installed table must be the one the model gives.
        with open(os.path.join(ROOT, "data", "cubic.val"), "rb") as installed:
            if installed.read() != cubic_bytes():
                faults.append("data/cubic.val is not what the model gives: run tools/make_calc_data.py")
        for fault in faults:
            print("FAULT:", fault)
        return 1 if faults else 0
    data = os.path.join(ROOT, "data")
    os.makedirs(os.path.join(data, "reports"), exist_ok=True)
    write_cubic(os.path.join(data, "cubic.val"))
    classes = stock_classes()
    write_class_table(os.path.join(data, "reports", "sovel1.dat"), classes)
    write_template(os.path.join(data, "reports", "sovel1.dev"), classes)
    return 0


if __name__ == "__main__":
    sys.exit(main())
