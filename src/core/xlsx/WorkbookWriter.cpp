#include "xlsx/WorkbookWriter.h"
#include "app/SafeSave.h"

#include <QFile>
#include <QStringEncoder>
#include <xlsxwriter.h>

namespace caliprog {

QString ColumnLetter(int columnNumber)
{
    QString name;
    for (int n = columnNumber; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

bool HasSerialDay(QDate date)
{
    return date.isValid() && date >= QDate(1900, 3, 1) && date <= QDate(9999, 12, 31);
}

double SerialDay(QDate date)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

WorkbookWriter::WorkbookWriter(const QString& path) : path_(path)
{
    if (!temp_.isValid()) {
        ok_ = false;
        return;
    }
    tempDir_ = QFile::encodeName(temp_.path()).toStdString();
    tempFile_ = QFile::encodeName(temp_.filePath(QStringLiteral("book.xlsx"))).toStdString();
    lxw_workbook_options options{};
    options.tmpdir = tempDir_.data();
    workbook_ = workbook_new_opt(tempFile_.c_str(), &options);
}

WorkbookWriter::~WorkbookWriter()
{
    if (workbook_ != nullptr)
        workbook_close(workbook_);  // frees it; the temporary folder goes too
}

void WorkbookWriter::check(int error)
{
    if (error != LXW_NO_ERROR)
        ok_ = false;
}

lxw_worksheet* WorkbookWriter::addWorksheet(const QString& name)
{
    if (workbook_ == nullptr)
        return nullptr;
    const QByteArray utf8 = name.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, name.isEmpty() ? nullptr : utf8.constData());
    if (sheet == nullptr)
        ok_ = false;
    return sheet;
}

lxw_format* WorkbookWriter::numberFormat(const char* format)
{
    if (workbook_ == nullptr)
        return nullptr;
    lxw_format* f = workbook_add_format(workbook_);
    format_set_num_format(f, format);
    return f;
}

void WorkbookWriter::writeText(lxw_worksheet* sheet, int row, int column, QStringView text,
                               lxw_format* format)
{
    if (sheet == nullptr)
        return;
    QStringEncoder encoder(QStringEncoder::Utf8);
    utf8_.resize(static_cast<std::size_t>(encoder.requiredSpace(text.size())) + 1);
    char* end = encoder.appendToBuffer(utf8_.data(), text);
    *end = '\0';
    check(worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 utf8_.c_str(), format));
}

void WorkbookWriter::writeNumber(lxw_worksheet* sheet, int row, int column, double value,
                                 lxw_format* format)
{
    if (sheet == nullptr)
        return;
    check(worksheet_write_number(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 value, format));
}

void WorkbookWriter::setColumnWidth(lxw_worksheet* sheet, int firstColumn, int lastColumn, double width)
{
    if (sheet == nullptr)
        return;
    check(worksheet_set_column(sheet, static_cast<lxw_col_t>(firstColumn),
                               static_cast<lxw_col_t>(lastColumn), width, nullptr));
}

bool WorkbookWriter::commit(const std::function<bool()>& keep)
{
    if (workbook_ == nullptr)
        return false;
    const lxw_error closed = workbook_close(workbook_);
    workbook_ = nullptr;
    if (!ok_ || closed != LXW_NO_ERROR)
        return false;
    return SaveCopyOf(QFile::decodeName(tempFile_.c_str()), path_, keep).ok();
}

}  // namespace caliprog
