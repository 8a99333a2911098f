#include "calc/StockReport.h"

#include "calc/CalcNumbers.h"
#include "text/NextField.h"
#include "app/AppPaths.h"
#include "app/Language.h"
#include "transfer/TransferValues.h"
#include "xlsx/TemplateWorkbook.h"

#include <limits>

namespace caliprog {

namespace {

// Failure numbers as the spreadsheet platform gives them.
constexpr int kOverflow = 6;
constexpr int kOutOfRange = 9;
constexpr int kTypeMismatch = 13;
constexpr int kWorkbookFailed = 1004;

// Text ids of the descriptions.
enum : int {
    kTextCancelled = static_cast<int>(TextId::CancelSelected),
    kTextWorkbookUnreadable = static_cast<int>(TextId::WorkbookUnreadable),
    kTextReportNotSaved = static_cast<int>(TextId::ReportNotSaved),
    kTextNoClassCount = static_cast<int>(TextId::NoClassCount),
    kTextClassNotNumber = static_cast<int>(TextId::ClassNotNumber),
    kTextClassTooLarge = static_cast<int>(TextId::ClassTooLarge),
    kTextClassValueRange = static_cast<int>(TextId::ClassValueRange),
    kTextTooManyFields = static_cast<int>(TextId::TooManyFieldsForReport),
    kTextLotFactor = static_cast<int>(TextId::LotFactorNotNumber),
    kTextCountOverflow = static_cast<int>(TextId::ClassCountOverflow),
    kTextBadCode = static_cast<int>(TextId::UnreadableCode),
    kTextCodeRange = static_cast<int>(TextId::CodeOutOfRange),
    kTextNoPage = static_cast<int>(TextId::NoPageForBatch),
    kTextNoBatch = static_cast<int>(TextId::NoBatchToReport),
    kTextHiddenPage = static_cast<int>(TextId::TemplateHidesPage),
};

constexpr int kPageRows = 60;
constexpr int kPageColumns = 35;  // A to AI
constexpr qint32 kInt16Min = std::numeric_limits<qint16>::min();
constexpr qint32 kInt16Max = std::numeric_limits<qint16>::max();

template <typename T>
std::optional<T> Fail(StockFailure& failure, int number, int textId)
{
    failure = {number, textId, {}};
    return std::nullopt;
}

bool FailBool(StockFailure& failure, int number, int textId)
{
    failure = {number, textId, {}};
    return false;
}

// A whole number of the class table; a blank cell is 0.
std::optional<qint16> ClassCell(const TemplateWorkbook& book, int row, int column, StockFailure& failure)
{
    const QString text = book.cell(1, row, column).text;
    if (TrimBlanks(text).isEmpty())
        return qint16(0);
    const std::optional<double> number = DecimalNumber(text);
    if (!number)
        return Fail<qint16>(failure, kTypeMismatch, kTextClassNotNumber);
    const std::optional<qint32> whole = StrictInteger(text, kInt16Min, kInt16Max);
    if (!whole)
        return Fail<qint16>(failure, kOverflow, kTextClassTooLarge);
    return static_cast<qint16>(*whole);
}

// A lot factor: a decimal number with "." or "," as its separator; an
// absent field (a lot record shorter than the lot fields) counts as 0.
std::optional<float> LotFactor(const QString& text)
{
    if (text.isEmpty())
        return 0.0f;
    QString normalized = text;
    const qsizetype comma = normalized.indexOf(QLatin1Char(','));
    if (comma >= 0)
        normalized[comma] = QLatin1Char('.');
    const std::optional<double> number = DecimalNumber(normalized);
    if (!number)
        return std::nullopt;
    return static_cast<float>(*number);
}

const StockClass* ClassOf(const std::vector<StockClass>& classes, qint32 value)
{
    for (const StockClass& c : classes)
        if (c.lower <= value && value <= c.upper)
            return &c;
    return nullptr;
}

// The decimal number of a code's index, within its range.
enum class Index { Ok, Unreadable, OutOfRange };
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

bool BatchHasData(const CalculationStore& store, int batch)
{
    return !store.batchValues(batch)[0].isEmpty();
}

}  // namespace

StockFailure StockCancelledFailure()
{
    return {kStockCancelled, kTextCancelled, {}};
}

bool IsStockFileFailure(const StockFailure& failure)
{
    return failure.textId == kTextWorkbookUnreadable || failure.textId == kTextReportNotSaved;
}

namespace {
QString Description(const StockFailure& failure)
{
    QString text = Tx(failure.textId);
    for (const QString& argument : failure.arguments)
        text = text.arg(argument);
    return text;
}
}  // namespace

QString StockClassFailureText(const StockFailure& failure)
{
    return QStringLiteral("Error # %1 %2").arg(failure.number).arg(Description(failure));
}

QString StockReportFailureText(const StockFailure& failure)
{
    return QStringLiteral("%1\n%2").arg(Description(failure)).arg(failure.number);
}

std::optional<std::vector<StockClass>> ReadStockClasses(const QString& path, StockFailure& failure)
{
    const std::optional<TemplateWorkbook> book = TemplateWorkbook::Open(path);
    if (!book)
        return Fail<std::vector<StockClass>>(failure, kWorkbookFailed, kTextWorkbookUnreadable);
    return ReadStockClasses(*book, failure);
}

std::optional<std::vector<StockClass>> ReadStockClasses(const TemplateWorkbook& book, StockFailure& failure)
{
    const std::optional<qint16> count = ClassCell(book, 2, 1, failure);
    if (!count)
        return std::nullopt;
    if (*count < 1)
        return Fail<std::vector<StockClass>>(failure, kOutOfRange, kTextNoClassCount);
    std::vector<StockClass> classes(static_cast<size_t>(*count));
    for (int i = 0; i < *count; ++i) {
        const int row = i + 4;
        const std::optional<qint16> value = ClassCell(book, row, 1, failure);
        const std::optional<qint16> lower = value ? ClassCell(book, row, 2, failure) : std::nullopt;
        const std::optional<qint16> upper = lower ? ClassCell(book, row, 3, failure) : std::nullopt;
        if (!upper)
            return std::nullopt;
        classes[static_cast<size_t>(i)] = {*value, *lower, *upper};
    }
    return classes;
}

class StockComputation {
public:
    static bool Run(const CalculationStore& store, const std::vector<StockClass>& classes, StockTables& tables,
                    StockFailure& failure)
    {
        tables.batch_.fill({});
        tables.lot_.fill({});
        if (store.headerDefCount() > kStockBatchTexts + 1 || store.lotDefCount() > kStockLotTexts + 1)
            return FailBool(failure, kOutOfRange, kTextTooManyFields);
        for (const StockClass& c : classes)
            if (c.value < 0 || c.value >= kStockClassValues)
                return FailBool(failure, kOutOfRange, kTextClassValueRange);
        for (int t = 1; t <= kBatchCount; ++t) {
            const ValueSlots& batch = store.batchValues(t);
            if (!batch[0].isEmpty())
                for (int i = 2; i <= store.headerDefCount(); ++i)
                    if (!store.headerDef(i).name.isEmpty())
                        tables.batch_[StockTables::idx(t)].texts[static_cast<size_t>(i - 2)] = batch[i - 1];
            for (int a = 1; a <= kLotCount; ++a)
                if (!computeLot(store, classes, t, a, tables.lot_[StockTables::idx(t, a)], failure))
                    return false;
        }
        return true;
    }

private:
    static bool computeLot(const CalculationStore& store, const std::vector<StockClass>& classes, int t, int a,
                           StockTables::Lot& lot, StockFailure& failure)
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
            if (stored) {
                const std::optional<float> factor3 = LotFactor(values[2]);
                const std::optional<float> factor4 = LotFactor(values[3]);
                if (!factor3 || !factor4)
                    return FailBool(failure, kTypeMismatch, kTextLotFactor);
                lot.factor3 = *factor3;
                lot.factor4 = *factor4;
            }
        }
        if (store.tree(t, a, 1)[0] <= 0)
            return true;
        for (const auto& [number, tree] : store.filledTrees(t, a)) {
            const qint32 v = tree[0];
            if (v <= 0)
                continue;
            const StockClass* c = ClassOf(classes, v);
            if (c == nullptr)
                continue;
            qint16& count = lot.counts[static_cast<size_t>(c->value)];
            if (count == std::numeric_limits<qint16>::max())
                return FailBool(failure, kOverflow, kTextCountOverflow);
            ++count;
            const float m = static_cast<float>(c->value);
            lot.volume += lot.factor4 * lot.factor3 / 1000.0f * m / 100.0f;
        }
        return true;
    }
};

bool ComputeStock(const CalculationStore& store, const std::vector<StockClass>& classes, StockTables& tables,
                  StockFailure& failure)
{
    return StockComputation::Run(store, classes, tables, failure);
}

std::optional<QString> StockPlaceholderText(const StockTables& tables, int batch, QStringView code,
                                            StockFailure& failure)
{
    if (code.size() < 2)
        return QString();
    const QChar kind = code[1];
    const QStringView rest = code.mid(2);
    const auto fail = [&](Index index) {
        return index == Index::Unreadable ? Fail<QString>(failure, kTypeMismatch, kTextBadCode)
                                          : Fail<QString>(failure, kOutOfRange, kTextCodeRange);
    };
    if (kind == QLatin1Char('B') || kind == QLatin1Char('C')) {
        int n = 0;
        const bool isBatch = kind == QLatin1Char('B');
        const Index index = ReadIndex(rest, 1, isBatch ? kStockBatchTexts : kLotCount, n);
        if (index != Index::Ok)
            return fail(index);
        if (isBatch)
            return tables.batchText(batch, n);
        return QString::number(static_cast<double>(tables.lotVolume(batch, n)), 'f', 3);
    }
    if (kind == QLatin1Char('L') || kind == QLatin1Char('D')) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0)
            return fail(Index::Unreadable);
        const bool isLot = kind == QLatin1Char('L');
        int a = 0;
        int second = 0;
        Index index = ReadIndex(rest.left(comma), 1, kLotCount, a);
        if (index == Index::Ok)
            index = isLot ? ReadIndex(rest.mid(comma + 1), 1, kStockLotTexts, second)
                          : ReadIndex(rest.mid(comma + 1), 0, kStockClassValues - 1, second);
        if (index != Index::Ok)
            return fail(index);
        if (isLot)
            return tables.lotText(batch, a, second);
        const qint16 count = tables.classCount(batch, a, second);
        return count == 0 ? QString() : QString::number(count);
    }
    return QString();
}

bool FillStockReport(const CalculationStore& store, const StockTables& tables, TemplateWorkbook& book,
                     StockFailure& failure)
{
    for (int g = 1; g <= kBatchCount; ++g) {
        if (!BatchHasData(store, g)) {
            book.setHidden(g, true);  // no page for it: nothing to hide
            continue;
        }
        if (g > book.worksheetCount())
            return FailBool(failure, kOutOfRange, kTextNoPage);
        // A hidden page would leave the batch out of the report unseen.
        if (book.isHidden(g)) {
            failure = {kWorkbookFailed, kTextHiddenPage, {book.worksheetName(g), QString::number(g)}};
            return false;
        }
        book.setGridlinesShown(g, false);
        for (const TemplateWorkbook::Position& p : book.storedCells(g, kPageRows, kPageColumns)) {
            const TemplateWorkbook::Cell cell = book.cell(g, p.row, p.column);
            // Only texts typed into the template are codes: a formula, or an
            // error value such as #N/A, stays as it is.
            if (cell.kind != TemplateWorkbook::CellKind::Text || cell.formula)
                continue;
            const QStringView code = TrimBlanks(cell.text);
            if (!code.startsWith(QLatin1Char('#')))
                continue;
            const std::optional<QString> text = StockPlaceholderText(tables, g, code, failure);
            if (!text)
                return false;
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
    return true;
}

bool MakeStockReport(const CalculationStore& store, const StockTables& tables, const QString& templatePath,
                     const QString& outputPath, StockFailure& failure, SaveProgress& progress)
{
    // Read the template, fill it, write it: a cancel is heard between the
    // steps and just before the report is put in place.
    const auto stopped = [&] {
        if (!progress.cancelled())
            return false;
        failure = StockCancelledFailure();
        return true;
    };
    progress.report(0, 3);
    if (stopped())
        return false;
    std::optional<TemplateWorkbook> book = TemplateWorkbook::Open(templatePath);
    if (!book)
        return FailBool(failure, kWorkbookFailed, kTextWorkbookUnreadable);
    progress.report(1, 3);
    if (stopped() || !FillStockReport(store, tables, *book, failure))
        return false;
    bool anyBatch = false;
    for (int g = 1; g <= kBatchCount; ++g)
        anyBatch = anyBatch || BatchHasData(store, g);
    if (!anyBatch)
        return FailBool(failure, kWorkbookFailed, kTextNoBatch);
    progress.report(2, 3);
    if (stopped())
        return false;
    if (!book->saveAs(outputPath, [&] { return !progress.cancelled(); })) {
        if (!stopped())
            failure = {kWorkbookFailed, kTextReportNotSaved, {}};
        return false;
    }
    progress.report(3, 3);
    return true;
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
