#pragma once

#include <QByteArray>
#include <QString>
#include "app/Result.h"
#include "xlsx/TemplateZip.h"
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace caliprog {

// An existing .xlsx workbook (a report template) read and filled in place.
// Everything it does not fill is kept as it was: styles, merged cells,
// widths, other sheets and parts. Reads shared and inline strings and
// numbers, as Excel, LibreOffice and openpyxl write them.
class TemplateWorkbook {
public:
    enum class CellKind { Blank, Text, Number, Boolean, Error };
    struct Cell {
        CellKind kind = CellKind::Blank;
        QString text;          // as shown; numbers in their shortest form
        bool formula = false;  // the value is a formula's last result
    };
    struct Position {
        int row;
        int column;
    };

    TemplateWorkbook();
    ~TemplateWorkbook();
    TemplateWorkbook(TemplateWorkbook&&) noexcept;
    TemplateWorkbook& operator=(TemplateWorkbook&&) noexcept;

    // Nothing when the file cannot be read or is not a workbook.
    static std::optional<TemplateWorkbook> Open(const QString& path);
    static std::optional<TemplateWorkbook> FromData(const QByteArray& data);
    // The same, saying which reading limit a workbook too large passed
    // (None when the file cannot be read or is no workbook).
    static Result<TemplateWorkbook, WorkbookLimit> Read(const QString& path);
    static Result<TemplateWorkbook, WorkbookLimit> ReadData(const QByteArray& data);
    // False, from Open, when the file itself could not be read.
    static bool Readable(const QString& path);

    // Worksheets from 1, in the workbook's order (chart sheets left out).
    int worksheetCount() const;
    QString worksheetName(int sheet) const;
    bool isHidden(int sheet) const;

    Cell cell(int sheet, int row, int column) const;
    // The cells the sheet stores within rows 1 to lastRow and columns 1 to
    // lastColumn, row by row; blank ones included.
    std::vector<Position> storedCells(int sheet, int lastRow, int lastColumn) const;

    // Fill a stored cell, keeping its style; false when the sheet does not
    // store that cell. A number gets the given number format when the
    // cell's own format is General.
    bool setText(int sheet, int row, int column, const QString& text);
    bool setNumber(int sheet, int row, int column, double value, const QString& formatIfGeneral = {});
    bool clear(int sheet, int row, int column);

    void setHidden(int sheet, bool hidden);
    void setGridlinesShown(int sheet, bool shown);

    // The filled workbook: formulas are recalculated when it is opened, and
    // the first visible sheet is the active one. Nothing when no sheet
    // would be visible or the package cannot be written.
    std::optional<QByteArray> save() const;
    // Written whole or not at all; keep, when given, is asked just before
    // the file is put in place (see CommitChecked).
    bool saveAs(const QString& path, const std::function<bool()>& keep = {}) const;

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

}  // namespace caliprog
