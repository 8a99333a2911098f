/*
 * Turns the inventory grid into a workbook through libxlsxwriter, and reads a JPEG's pixel size
 * for the logo. MakeInventoryReport runs a ReportWriter, whose write() sets up the sheet, formats
 * and column widths, then places the title and logo. It then copies the grid cell by cell, draws
 * each species table's borders, adds the volume and sum formulas, appends the stem chart and
 * commits the book. Errors of single library calls are gathered in ok_ and reported at the end. A
 * failed logo, grid copy or chart ends the write at once. The progress object is polled row by row
 * during the copy and again by the commit.
 */
#include "calc/InventoryReport.h"

#include "app/AppPaths.h"
#include "calc/StemChart.h"
#include "transfer/ResultGrid.h"
#include "transfer/TransferValues.h"
#include "xlsx/WorkbookWriter.h"

#include <QFile>
#include <xlsxwriter.h>

namespace caliprog {

namespace {

// 72 points per inch over 96 pixels per inch; the library takes image offsets in pixels.
constexpr double kPointsPerPixel = 0.75;  // at 96 dpi
constexpr double kLogoScale = 0.83;
// In pixels this is 280 / 0.75 = 373.3, rounded to 373.
constexpr double kLogoLeft = 280;       // points from where it is inserted
constexpr double kLogoDown = 9.75;
constexpr int kCoefficientColumn = 5;   // E
constexpr int kVolumeColumn = 7;        // G
constexpr int kLastWidthColumn = 79;    // CA
constexpr int kTitleRow = 2;            // A3, from 0
constexpr char16_t kTitle[] = u"Cubicación Forestal Silvacub";

// Grid rows, counted from 1, of a species table's heading and Total row.
struct Table {
    int header;
    int total;
};

class ReportWriter {
public:
    ReportWriter(const ResultGrid& grid, const SpeciesRows& rows, int measureDefCount, const QString& path,
                 SaveProgress& progress)
        : grid_(grid), rows_(rows), book_(path), progress_(progress)
    {
        // Heading and Total rows are paired in order; an unmatched extra entry in either list is
        // dropped.
        for (size_t i = 0; i < rows.headerRows.size() && i < rows.totalRows.size(); ++i)
            tables_.push_back({rows.headerRows[i], rows.totalRows[i]});
        // The bordered range ends at the last measure column; the volume
        // column G always lies inside it, so the formula never lands on a
        // count or a height.
        lastColumn_ = std::max(measureDefCount + 2, kVolumeColumn);
    }

    // The formats must exist before any cell is written. The formulas must come after copyGrid,
    // whose bordered blanks would otherwise overwrite the volume cells of the data rows.
    bool write(const QString& logoPath)
    {
        if (!book_.ok())
            return false;
        sheet_ = book_.addWorksheet(QStringLiteral("Calliper"));
        if (sheet_ == nullptr)
            return false;
        lxw_workbook* wb = book_.workbook();
        left_ = workbook_add_format(wb);
        format_set_align(left_, LXW_ALIGN_LEFT);
        boxed_ = workbook_add_format(wb);
        format_set_align(boxed_, LXW_ALIGN_LEFT);
        format_set_border(boxed_, LXW_BORDER_THIN);
        lxw_format* title = workbook_add_format(wb);
        format_set_align(title, LXW_ALIGN_LEFT);
        format_set_font_size(title, 16);
        format_set_italic(title);

        worksheet_gridlines(sheet_, LXW_HIDE_ALL_GRIDLINES);
        // One page wide, the title over every page.
        worksheet_set_landscape(sheet_);
        // Zero pages tall lets the sheet run down over as many pages as it needs.
        worksheet_fit_to_pages(sheet_, 1, 0);
        // Rows 0 to 2 repeat, so the title in A3 heads each printed page.
        check(worksheet_repeat_rows(sheet_, 0, kTitleRow));
        // Widths 13 for A to CA, C 15, G 15.3; ranges must not overlap.
        const struct {
            int first, last;
            double width;
        } widths[] = {{0, 1, 13}, {2, 2, 15}, {3, 5, 13}, {6, 6, 15.3}, {7, kLastWidthColumn - 1, 13},
                      {kLastWidthColumn, LXW_COL_MAX - 1, LXW_DEF_COL_WIDTH}};
        // Each range also sets the left format, so even cells never written are aligned left.
        for (const auto& w : widths)
            check(worksheet_set_column(sheet_, lxw_col_t(w.first), lxw_col_t(w.last), w.width, left_));
        book_.writeText(sheet_, kTitleRow, 0, kTitle, title);
        if (!insertLogo(logoPath) || !copyGrid())
            return false;
        for (const Table& table : tables_)
            writeFormulas(table);
        if (!AddStemChart(book_, CountStems(grid_, rows_), QString::fromUtf16(kTitle)))
            return false;
        // ok_ holds any library error met along the way; the commit's callback lets a late cancel
        // still stop the save.
        return ok_ && book_.commit([this] { return !progress_.cancelled(); });
    }

private:
    // Once ok_ is false it stays false, so write() can carry on and report at the end.
    void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            ok_ = false;
    }

    bool insertLogo(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // The height read from the header, in 96-dpi pixels, sets the extra downward shift.
        const std::optional<PictureSize> size = JpegSize(file.readAll());
        if (!size)
            return false;
        // Scaled about its bottom edge, the picture's top moves down by the
        // height it loses.
        lxw_image_options options{};
        options.x_offset = static_cast<int32_t>(kLogoLeft / kPointsPerPixel + 0.5);
        // For a picture 100 pixels high: 9.75 / 0.75 = 13, plus 0.17 × 100 = 17, plus 0.5,
        // truncated to 30.
        options.y_offset =
            static_cast<int32_t>(kLogoDown / kPointsPerPixel + (1 - kLogoScale) * size->height + 0.5);
        options.x_scale = kLogoScale;
        options.y_scale = kLogoScale;
        // The file name in the local 8-bit encoding, as the C library opens the file by name.
        const QByteArray name = QFile::encodeName(path);
        return worksheet_insert_image_opt(sheet_, 0, 0, name.constData(), &options) == LXW_NO_ERROR;
    }

    // A cell is boxed when it lies within a table's rows, from heading to Total, and not past
    // lastColumn_. The same column limit holds for every table.
    bool boxed(int row, int column) const
    {
        if (column > lastColumn_)
            return false;
        for (const Table& t : tables_)
            if (row >= t.header && row <= t.total)
                return true;
        return false;
    }

    lxw_format* formatAt(int row, int column) const
    {
        return boxed(row, column) ? boxed_ : left_;
    }

    // The grid's text as the workbook shows it: the coefficient column's
    // head carries its unit, as a coefficient is no volume of its own.
    QStringView shownText(int column, int row) const
    {
        static const QString kCoefficientHead = QStringLiteral("COEF (dm³/m)");
        const QStringView text = grid_.textView(column, row);
        // Only a table's heading cell is renamed; the text COEF anywhere else passes through
        // unchanged.
        if (column == kCoefficientColumn && text == QLatin1String("COEF"))
            for (const Table& t : tables_)
                if (row == t.header)
                    return kCoefficientHead;
        return text;
    }

    // Text that is no number counts as 0, so a missing count, coefficient or height gives a volume
    // of 0.
    double number(int column, int row) const
    {
        double value = 0;
        return CellNumber(grid_.textView(column, row), value) ? value : 0.0;
    }

    // False when the save was cancelled.
    bool copyGrid()
    {
        // Grid row n becomes zero-based sheet row n − 1, that is Excel row n, so rows 1 to 3 stay
        // free for the title and logo. After the copy, every empty table cell up to lastColumn_
        // gets a bordered blank, including cells beyond the grid's own columns.
        for (int row = 4; row <= grid_.rowCount(); ++row) {
            progress_.report(row, grid_.rowCount());
            if (progress_.cancelled())
                return false;
            for (int column = 1; column <= grid_.columnCount(); ++column) {
                const QStringView text = shownText(column, row);
                double value = 0;
                if (text.isEmpty())
                    continue;
                // Numeric text is stored as a number so the formulas can multiply it; anything
                // else is stored as text.
                if (CellNumber(text, value))
                    book_.writeNumber(sheet_, row - 1, column - 1, value, formatAt(row, column));
                else
                    book_.writeText(sheet_, row - 1, column - 1, text, formatAt(row, column));
            }
        }
        // The empty cells of a table carry its inner lines too.
        for (const Table& t : tables_)
            for (int row = t.header; row <= t.total; ++row)
                for (int column = 1; column <= lastColumn_; ++column)
                    if (column > grid_.columnCount() || row > grid_.rowCount()
                        || grid_.textView(column, row).isEmpty())
                        check(worksheet_write_blank(sheet_, lxw_row_t(row - 1), lxw_col_t(column - 1), boxed_));
        return true;
    }

    // Grid row and column become zero-based. The cached result lets a reader show the value
    // without recalculating.
    void formula(int row, int column, const QString& text, double result)
    {
        check(worksheet_write_formula_num(sheet_, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                          text.toUtf8().constData(), boxed_, result));
    }

    // Grid row n is Excel row n, so "$C%1" with the grid row points at the row's own count. Every
    // column from G to lastColumn_ gets the same volume formula. For example, heading 12 and Total
    // 15 give data rows 13 and 14 and the sums =SUM(C13:C14) and =SUM(G13:G14).
    void writeFormulas(const Table& t)
    {
        double volumeSum = 0;
        double countSum = 0;
        for (int row = t.header + 1; row < t.total; ++row) {
            // "=RC3*RC5*RC6": the count, the coefficient and the height of the row.
            const double volume = number(3, row) * number(5, row) * number(6, row);
            for (int column = kVolumeColumn; column <= lastColumn_; ++column)
                formula(row, column, QStringLiteral("=$C%1*$E%1*$F%1").arg(row), volume);
            volumeSum += volume;
            countSum += number(3, row);
        }
        // "=SUM(R[-n]C:R[-1]C)" over the data rows of the table.
        for (const auto& [column, sum] : {std::pair{3, countSum}, std::pair{kVolumeColumn, volumeSum}}) {
            const QString letter = ColumnLetter(column);
            formula(t.total, column, QStringLiteral("=SUM(%1%2:%1%3)").arg(letter).arg(t.header + 1).arg(t.total - 1),
                    sum);
        }
    }

    const ResultGrid& grid_;
    const SpeciesRows& rows_;
    WorkbookWriter book_;
    SaveProgress& progress_;
    std::vector<Table> tables_;
    int lastColumn_ = kVolumeColumn;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* left_ = nullptr;
    lxw_format* boxed_ = nullptr;
    bool ok_ = true;
};

}  // namespace

// Walks the segments after the start marker FF D8 until the first frame header gives the size.
// Each segment is an FF, a marker and a big-endian length that counts its own two bytes. A JFIF
// segment before the frame with density unit 1 (dots per inch) replaces the default 96 dpi. The
// pixels are then scaled to 96 dpi: 960 pixels at 300 dpi give 307.2.
std::optional<PictureSize> JpegSize(const QByteArray& jpeg)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(jpeg.at(i)); };
    if (jpeg.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return std::nullopt;
    double dpiX = 96;
    double dpiY = 96;
    qsizetype i = 2;
    // Four bytes are needed to read a marker and its length.
    while (i + 4 <= jpeg.size()) {
        if (byte(i) != 0xFF)
            return std::nullopt;
        const unsigned marker = byte(i + 1);
        if (marker == 0xFF) {
            ++i;  // fill byte
            continue;
        }
        const qsizetype length = (byte(i + 2) << 8) | byte(i + 3);
        // Every segment must fit inside the data, so each later read of its body stays in range.
        if (length < 2 || i + 2 + length > jpeg.size())
            return std::nullopt;
        const qsizetype body = i + 4;
        // The density fields sit at bytes 8 to 11 of the JFIF body; a length of 14 or more keeps
        // them inside the segment.
        if (marker == 0xE0 && length >= 14 && jpeg.mid(body, 5) == QByteArray("JFIF\0", 5)
            && byte(body + 7) == 1) {
            const int x = (byte(body + 8) << 8) | byte(body + 9);
            const int y = (byte(body + 10) << 8) | byte(body + 11);
            if (x > 0 && y > 0) {
                dpiX = x;
                dpiY = y;
            }
        }
        // Markers C0 to CF are frame headers, apart from C4, C8 and CC. Their body holds the
        // precision, then the height, then the width.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 7) {
            const int height = (byte(body + 1) << 8) | byte(body + 2);
            const int width = (byte(body + 3) << 8) | byte(body + 4);
            return PictureSize{width * 96.0 / dpiX, height * 96.0 / dpiY};
        }
        i += 2 + length;
    }
    return std::nullopt;
}

Result<void, SaveFailure> MakeInventoryReport(const ResultGrid& grid, const SpeciesRows& rows, int measureDefCount,
                                              const QString& logoPath, const QString& outputPath,
                                              SaveProgress& progress)
{
    // Any false from write(), a cancel included, becomes a failure built from the output path and
    // progress.
    if (ReportWriter(grid, rows, measureDefCount, outputPath, progress).write(logoPath))
        return {};
    return FailureOfSave(outputPath, progress);
}

QString InventoryLogoFile()
{
    return AppPaths::DataFile(QStringLiteral("Rovane.jpg"));
}

}  // namespace caliprog
