#pragma once

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <string>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace caliprog {

// The spreadsheet name of a column number from 1: A to Z, then AA, AB, ...
// An empty text for numbers below 1.
QString ColumnLetter(int columnNumber);

// The spreadsheet's day number of a date (the 1900 date system); only dates
// from 1 March 1900 have one.
bool HasSerialDay(QDate date);
double SerialDay(QDate date);

// A new workbook written with libxlsxwriter, for reports with formats,
// formulas and pictures (large data goes through StreamingWorkbook). The
// workbook is built in a temporary folder and put in place by commit()
// through QSaveFile, so a failed export leaves an earlier file of that name
// as it was.
class WorkbookWriter {
public:
    explicit WorkbookWriter(const QString& path);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // False when the workbook could not be started or a write failed.
    bool ok() const { return workbook_ != nullptr && ok_; }

    lxw_workbook* workbook() const { return workbook_; }
    lxw_worksheet* addWorksheet(const QString& name = QString());
    // A cell format with only a number format ("m/d/yyyy", "0.00").
    lxw_format* numberFormat(const char* format);

    // Rows and columns from 0, as libxlsxwriter counts them.
    void writeText(lxw_worksheet* sheet, int row, int column, QStringView text,
                   lxw_format* format = nullptr);
    void writeNumber(lxw_worksheet* sheet, int row, int column, double value,
                     lxw_format* format = nullptr);
    void setColumnWidth(lxw_worksheet* sheet, int firstColumn, int lastColumn, double width);

    // Finishes the workbook and puts it under the path. False on any failure,
    // or when keep, asked just before the file is put in place, says no.
    bool commit(const std::function<bool()>& keep = {});

private:
    void check(int error);

    QString path_;
    QTemporaryDir temp_;
    std::string tempFile_;
    std::string tempDir_;
    lxw_workbook* workbook_ = nullptr;
    bool ok_ = true;
    std::string utf8_;  // reused for every text
};

}  // namespace caliprog
