/*
 * Reads a class table from the first worksheet of a workbook, counts each lot's trees by class
 * with a weighted volume, and writes those results into a report template by replacing "#"
 * placeholder cells. ReadStockClasses turns the table into a StockClass list. ComputeStock clears
 * the StockTables and fills them from the CalculationStore with that list. MakeStockReport then
 * reads the template and, through FillStockReport, resolves each placeholder on page g for batch g
 * with StockPlaceholderText against the same tables. It checks for a cancel between steps before
 * saving. The tables must be computed before a report is filled, and each failure tells which cell
 * caused it where there is one.
 */
#include "calc/StockReport.h"

#include "calc/CalcNumbers.h"
#include "text/NextField.h"
#include "app/AppPaths.h"
#include "transfer/TransferValues.h"
#include "xlsx/TemplateWorkbook.h"
#include "xlsx/WorkbookWriter.h"

#include <limits>

namespace caliprog {

namespace {

// The page area scanned for placeholders on each batch page: rows 1 to 60 and columns 1 to 35.
constexpr int kPageRows = 60;
constexpr int kPageColumns = 35;  // A to AI
// Bounds for StrictInteger, so that every accepted class cell fits a qint16.
constexpr qint32 kInt16Min = std::numeric_limits<qint16>::min();
constexpr qint32 kInt16Max = std::numeric_limits<qint16>::max();

// The failure with the cell to blame: its page, reference and text.
StockFailure AtCell(StockFailure failure, const TemplateWorkbook& book, int sheet, int row, int column,
                    const QString& text)
{
    failure.page = book.worksheetName(sheet);
    // Joins the column's letter with the row number into a reference such as "C7".
    failure.cell = ColumnLetter(column) + QString::number(row);
    failure.cellText = text;
    return failure;
}

// Why a workbook could not be opened: a reading limit it passed, or not
// being a readable workbook at all.
StockFailure UnopenedWorkbook(WorkbookLimit limit)
{
    // A failed read that passed no limit counts as an unreadable workbook.
    StockFailure failure{limit == WorkbookLimit::None ? StockFailure::WorkbookUnreadable
                                                      : StockFailure::WorkbookOverLimit};
    failure.limit = limit;
    return failure;
}

// A whole number of the class table; a blank cell is 0.
Result<qint16, StockFailure> ClassCell(const TemplateWorkbook& book, int row, int column)
{
    // Sheet 1 is the class table.
    const QString text = book.cell(1, row, column).text;
    if (TrimBlanks(text).isEmpty())
        return qint16(0);
    // A cell that is not a number fails as ClassNotNumber, while a number StrictInteger rejects,
    // such as 40000 (above 32767), fails as ClassTooLarge.
    if (!DecimalNumber(text))
        return AtCell(StockFailure{StockFailure::ClassNotNumber}, book, 1, row, column, text);
    const std::optional<qint32> whole = StrictInteger(text, kInt16Min, kInt16Max);
    if (!whole)
        return AtCell(StockFailure{StockFailure::ClassTooLarge}, book, 1, row, column, text);
    return static_cast<qint16>(*whole);
}

// A lot factor: a decimal number with "." or "," as its separator; an
// absent field (a lot record shorter than the lot fields) counts as 0.
std::optional<float> LotFactor(const QString& text)
{
    if (text.isEmpty())
        return 0.0f;
    QString normalized = text;
    // Only the first comma becomes a point, so "1,5" reads as 1.5.
    const qsizetype comma = normalized.indexOf(QLatin1Char(','));
    if (comma >= 0)
        normalized[comma] = QLatin1Char('.');
    const std::optional<double> number = DecimalNumber(normalized);
    if (!number)
        return std::nullopt;
    return static_cast<float>(*number);
}

// Returns the first class, in table order, whose inclusive range holds value, so an earlier class
// wins where ranges overlap. It returns nullptr when no class matches.
const StockClass* ClassOf(const std::vector<StockClass>& classes, qint32 value)
{
    for (const StockClass& c : classes)
        if (c.lower <= value && value <= c.upper)
            return &c;
    return nullptr;
}

// The decimal number of a code's index, within its range.
enum class Index { Ok, Unreadable, OutOfRange };
// Writes value only when the result is Ok. Text that is not a number gives Unreadable, and a
// number outside minimum to maximum gives OutOfRange.
Index ReadIndex(QStringView text, int minimum, int maximum, int& value)
{
    if (!DecimalNumber(text))
        return Index::Unreadable;
    const std::optional<qint32> whole = StrictInteger(text, minimum, maximum);
    if (!whole)
        return Index::OutOfRange;
    value = *whole;
    return Index::Ok;
}

// A batch has data when its slot 0 is not empty, the same test Run uses before copying batch
// fields.
bool BatchHasData(const CalculationStore& store, int batch)
{
    return !store.batchValues(batch)[0].isEmpty();
}

}  // namespace

int StockFailure::number() const
{
    // The platform's own numbers: overflow, subscript out of range, type
    // mismatch, a failed workbook call, and a cancelled dialog.
    switch (kind) {
    case Cancelled: return 32755;
    case ClassTooLarge:
    case ClassCountOverflow: return 6;
    case NoClassCount:
    case ClassValueRange:
    case TooManyFields:
    case CodeOutOfRange:
    case NoPageForBatch: return 9;
    case ClassNotNumber:
    case LotFactorNotNumber:
    case UnreadableCode: return 13;
    case WorkbookUnreadable:
    case ReportNotSaved:
    case WorkbookOverLimit:
    case NoBatchToReport:
    case TemplateHidesPage: break;
    }
    // Kinds that break out of the switch, the workbook, save, template and no-batch failures, get
    // 1004.
    return 1004;
}

bool IsStockFileFailure(const StockFailure& failure)
{
    return failure.kind == StockFailure::WorkbookUnreadable || failure.kind == StockFailure::WorkbookOverLimit
           || failure.kind == StockFailure::ReportNotSaved;
}

Result<std::vector<StockClass>, StockFailure> ReadStockClasses(const QString& path)
{
    const Result<TemplateWorkbook, WorkbookLimit> book = TemplateWorkbook::Read(path);
    // A read failure is turned into WorkbookUnreadable or WorkbookOverLimit by UnopenedWorkbook.
    if (!book)
        return UnopenedWorkbook(book.failure());
    return ReadStockClasses(*book);
}

Result<std::vector<StockClass>, StockFailure> ReadStockClasses(const TemplateWorkbook& book)
{
    // A2 (row 2, column 1) holds the number of classes.
    const Result<qint16, StockFailure> count = ClassCell(book, 2, 1);
    if (!count)
        return count.failure();
    // A blank A2 reads as 0 and fails here, as does a negative count.
    if (*count < 1)
        return StockFailure{StockFailure::NoClassCount};
    std::vector<StockClass> classes(static_cast<size_t>(*count));
    for (int i = 0; i < *count; ++i) {
        // Classes start at row 4, so a count of 3 reads rows 4, 5 and 6, with value, lower and
        // upper in columns A, B and C. The first failing cell stops the read.
        const int row = i + 4;
        std::array<qint16, 3> cells{};  // value, lower, upper
        for (int column = 1; column <= 3; ++column) {
            const Result<qint16, StockFailure> cell = ClassCell(book, row, column);
            if (!cell)
                return cell.failure();
            cells[static_cast<size_t>(column - 1)] = *cell;
        }
        classes[static_cast<size_t>(i)] = {cells[0], cells[1], cells[2]};
    }
    return classes;
}

// A friend of StockTables, so it can write the private batch and lot arrays that the public
// getters only read.
class StockComputation {
public:
    static Result<void, StockFailure> Run(const CalculationStore& store, const std::vector<StockClass>& classes,
                                          StockTables& tables)
    {
        // Cleared first, so a failed run leaves only what was written before the failure.
        tables.batch_.fill({});
        tables.lot_.fill({});
        // Field 1 is never copied, because copying starts at field 2. So 21 batch definitions fill
        // the 20 batch texts, and 6 lot definitions fill the 5 lot texts.
        if (store.headerDefCount() > kStockBatchTexts + 1 || store.lotDefCount() > kStockLotTexts + 1)
            return StockFailure{StockFailure::TooManyFields};
        // Class values index the 100 counts of a lot, so this check keeps lot.counts[c->value] in
        // bounds.
        for (const StockClass& c : classes)
            if (c.value < 0 || c.value >= kStockClassValues)
                return StockFailure{StockFailure::ClassValueRange};
        for (int t = 1; t <= kBatchCount; ++t) {
            const ValueSlots& batch = store.batchValues(t);
            // Field i comes from slot i - 1 and goes to text i - 2. For example, field 2 is copied
            // from batch[1] into texts[0]. Fields whose definition has no name stay empty.
            if (!batch[0].isEmpty())
                for (int i = 2; i <= store.headerDefCount(); ++i)
                    if (!store.headerDef(i).name.isEmpty())
                        tables.batch_[StockTables::idx(t)].texts[static_cast<size_t>(i - 2)] = batch[i - 1];
            // Every lot of every batch is computed, whether or not the batch has data; the first
            // failing lot ends the run.
            for (int a = 1; a <= kLotCount; ++a)
                if (auto lot = computeLot(store, classes, t, a, tables.lot_[StockTables::idx(t, a)]); !lot)
                    return lot;
        }
        return {};
    }

private:
    static Result<void, StockFailure> computeLot(const CalculationStore& store,
                                                 const std::vector<StockClass>& classes, int t, int a,
                                                 StockTables::Lot& lot)
    {
        const ValueSlots& values = store.lotValues(t, a);
        if (!values[0].isEmpty()) {
            bool stored = false;
            for (int i = 2; i <= store.lotDefCount(); ++i) {
                if (!store.lotDef(i).name.isEmpty()) {
                    lot.texts[static_cast<size_t>(i - 2)] = values[i - 1];
                    stored = true;
                }
            }
            // The factors are parsed only if at least one named lot field was stored. Otherwise
            // both stay 0, and so does the volume. Slots 2 and 3 hold lot fields 3 and 4.
            if (stored) {
                const std::optional<float> factor3 = LotFactor(values[2]);
                const std::optional<float> factor4 = LotFactor(values[3]);
                if (!factor3 || !factor4)
                    return StockFailure{StockFailure::LotFactorNotNumber};
                lot.factor3 = *factor3;
                lot.factor4 = *factor4;
            }
        }
        // A first tree whose slot 0 is not positive marks the lot as having no trees.
        if (store.tree(t, a, 1)[0] <= 0)
            return {};
        // Trees with a non-positive value, or a value outside every class, are skipped without
        // being counted.
        for (const auto& [number, tree] : store.filledTrees(t, a)) {
            const qint32 v = tree[0];
            if (v <= 0)
                continue;
            const StockClass* c = ClassOf(classes, v);
            if (c == nullptr)
                continue;
            qint16& count = lot.counts[static_cast<size_t>(c->value)];
            // A count already at 32767 would wrap on the next tree, so the run fails instead.
            if (count == std::numeric_limits<qint16>::max())
                return StockFailure{StockFailure::ClassCountOverflow};
            ++count;
            const float m = static_cast<float>(c->value);
            // For example, with factor4 2, factor3 500 and class value 30, each tree adds 2 × 500
            // / 1000 × 30 / 100 = 0.3, computed in float.
            lot.volume += lot.factor4 * lot.factor3 / 1000.0f * m / 100.0f;
        }
        return {};
    }
};

Result<void, StockFailure> ComputeStock(const CalculationStore& store, const std::vector<StockClass>& classes,
                                        StockTables& tables)
{
    return StockComputation::Run(store, classes, tables);
}

// code[1] selects the kind. code[0] is not checked here, since FillStockReport passes only codes
// that start with '#'. A code shorter than 2 characters, such as "#", yields empty text, and so
// does any other letter, including lowercase ones.
Result<QString, StockFailure> StockPlaceholderText(const StockTables& tables, int batch, QStringView code)
{
    if (code.size() < 2)
        return QString();
    const QChar kind = code[1];
    const QStringView rest = code.mid(2);
    const auto fail = [](Index index) {
        return StockFailure{index == Index::Unreadable ? StockFailure::UnreadableCode : StockFailure::CodeOutOfRange};
    };
    if (kind == QLatin1Char('B') || kind == QLatin1Char('C')) {
        int n = 0;
        const bool isBatch = kind == QLatin1Char('B');
        // "#B3" gives batch text 3. "#C7" gives lot 7's volume with three decimals, so 0.3 becomes
        // "0.300".
        const Index index = ReadIndex(rest, 1, isBatch ? kStockBatchTexts : kLotCount, n);
        if (index != Index::Ok)
            return fail(index);
        if (isBatch)
            return tables.batchText(batch, n);
        return QString::number(static_cast<double>(tables.lotVolume(batch, n)), 'f', 3);
    }
    if (kind == QLatin1Char('L') || kind == QLatin1Char('D')) {
        // "#L12,2" reads lot 12, field 2, and "#D1,25" reads lot 1, class value 25, in the range 0
        // to 99. A code without a comma is UnreadableCode.
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0)
            return fail(Index::Unreadable);
        const bool isLot = kind == QLatin1Char('L');
        int a = 0;
        int second = 0;
        Index index = ReadIndex(rest.left(comma), 1, kLotCount, a);
        // The second index is read only if the lot index is valid, so the failure reports the
        // first index that went wrong.
        if (index == Index::Ok)
            index = isLot ? ReadIndex(rest.mid(comma + 1), 1, kStockLotTexts, second)
                          : ReadIndex(rest.mid(comma + 1), 0, kStockClassValues - 1, second);
        if (index != Index::Ok)
            return fail(index);
        if (isLot)
            return tables.lotText(batch, a, second);
        const qint16 count = tables.classCount(batch, a, second);
        // A zero count yields empty text, and FillStockReport then clears the cell.
        return count == 0 ? QString() : QString::number(count);
    }
    return QString();
}

Result<void, StockFailure> FillStockReport(const CalculationStore& store, const StockTables& tables,
                                           TemplateWorkbook& book)
{
    for (int g = 1; g <= kBatchCount; ++g) {
        if (!BatchHasData(store, g)) {
            book.setHidden(g, true);  // no page for it: nothing to hide
            continue;
        }
        // A batch with data but no worksheet numbered g has nowhere to go.
        if (g > book.worksheetCount())
            return StockFailure{StockFailure::NoPageForBatch};
        // A hidden page would leave the batch out of the report unseen.
        if (book.isHidden(g))
            return StockFailure{StockFailure::TemplateHidesPage, {book.worksheetName(g), QString::number(g)}};
        book.setGridlinesShown(g, false);
        // Only cells stored in the template within the page area are visited.
        for (const TemplateWorkbook::Position& p : book.storedCells(g, kPageRows, kPageColumns)) {
            const TemplateWorkbook::Cell cell = book.cell(g, p.row, p.column);
            // Only texts typed into the template are codes: a formula, or an
            // error value such as #N/A, stays as it is.
            if (cell.kind != TemplateWorkbook::CellKind::Text || cell.formula)
                continue;
            // Surrounding blanks are dropped, so " #B3 " is read as "#B3".
            const QStringView code = TrimBlanks(cell.text);
            if (!code.startsWith(QLatin1Char('#')))
                continue;
            const Result<QString, StockFailure> text = StockPlaceholderText(tables, g, code);
            // The failure carries the page, the cell reference and the code as written.
            if (!text)
                return AtCell(text.failure(), book, g, p.row, p.column, code.toString());
            // Empty text clears the cell. "#C" volumes become numbers shown with three decimals.
            // Other text becomes a number if CellNumber reads one, and text otherwise.
            if (text->isEmpty())
                book.clear(g, p.row, p.column);
            else if (code.startsWith(QLatin1String("#C")))
                book.setNumber(g, p.row, p.column, text->toDouble(), QStringLiteral("0.000"));
            else if (double number = 0; CellNumber(*text, number))
                book.setNumber(g, p.row, p.column, number);
            else
                book.setText(g, p.row, p.column, *text);
        }
    }
    return {};
}

Result<void, StockFailure> MakeStockReport(const CalculationStore& store, const StockTables& tables,
                                           const QString& templatePath, const QString& outputPath,
                                           SaveProgress& progress)
{
    // Read the template, fill it, write it: a cancel is heard between the
    // steps and just before the report is put in place.
    const StockFailure cancelled{StockFailure::Cancelled};
    // Progress counts three steps, and a cancel is checked after each report.
    progress.report(0, 3);
    if (progress.cancelled())
        return cancelled;
    Result<TemplateWorkbook, WorkbookLimit> book = TemplateWorkbook::Read(templatePath);
    if (!book)
        return UnopenedWorkbook(book.failure());
    progress.report(1, 3);
    if (progress.cancelled())
        return cancelled;
    // The template is filled before the check for any batch, so page and placeholder failures are
    // reported first.
    if (auto filled = FillStockReport(store, tables, *book); !filled)
        return filled;
    bool anyBatch = false;
    for (int g = 1; g <= kBatchCount; ++g)
        anyBatch = anyBatch || BatchHasData(store, g);
    if (!anyBatch)
        return StockFailure{StockFailure::NoBatchToReport};
    progress.report(2, 3);
    if (progress.cancelled())
        return cancelled;
    // The callback lets saveAs stop on a cancel. After a failed save, a cancel is reported ahead
    // of ReportNotSaved.
    if (!book->saveAs(outputPath, [&] { return !progress.cancelled(); })) {
        if (progress.cancelled())
            return cancelled;
        StockFailure notSaved{StockFailure::ReportNotSaved};
        // The save failure details come from FailureOfSave for this path and progress.
        notSaved.save = FailureOfSave(outputPath, progress);
        return notSaved;
    }
    progress.report(3, 3);
    return {};
}

QString DefaultStockClassesFile()
{
    return AppPaths::DataFile(QStringLiteral("reports/sovel1.dat"));
}

QString DefaultStockTemplateFile()
{
    return AppPaths::DataFile(QStringLiteral("reports/sovel1.dev"));
}

}  // namespace caliprog
