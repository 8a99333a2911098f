/*
 * Applies the record rules that both table layouts share, writing into the ResultGrid held inside
 * the ParsedTransfer being built. Definitions fill fixed-size slots per level, tracked by count.
 * The value writers look up each value's definition by position, turning choices into list
 * entries, dates into cached locale text and zeros into empty cells, and they stop at the first
 * bad value. Name rows record the start columns that DateColumns reads, and insertColumns shifts
 * those starts along with the grid. finish adds the banner row and copies the type codes; it must
 * come last because it moves the result out.
 */
#include "transfer/TransferTable.h"

#include "app/Version.h"
#include "text/NextField.h"
#include "text/Numbers.h"

#include <algorithm>

namespace caliprog {

TransferFailure BadRecord(const char* reason)
{
    // The line is left at 0; the parse loops stamp in the record's line.
    return TransferFailure{TransferFailure::BadTransfer, {}, QString::fromUtf8(reason), 0};
}

bool LastTreeKeys::readAndCompare(RecordReader& record)
{
    const QStringView batch = record.field();
    const QStringView lot = record.field();
    // A tree continues the block only when both keys equal the previous tree's; the first tree
    // always differs.
    if (seen_ && batch == batch_ && lot == lot_)
        return false;
    seen_ = true;
    batch_ = batch.toString();
    lot_ = lot.toString();
    return true;
}

TransferTable::TransferTable(int languageBase)
{
    out_.languageBase = languageBase;
    grid_.reset(0, 1);
    // One interned blank is reused for every batch or lot choice of 0 or less.
    blank_ = grid_.intern(u" ");
    // Every slot exists from the start, so fields that are never defined keep type code "0" in
    // finish.
    batch_.defs.resize(kMaxBatchFields);
    lot_.defs.resize(kMaxLotFields);
    measure_.defs.resize(kMaxMeasureFields);
}

Result<void, TransferFailure> CheckCaliperVersion(QStringView s)
{
    const qsizetype blank = s.lastIndexOf(QLatin1Char(' '));
    const qsizetype dot = s.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < blank)
        return BadRecord("version text without its last '.' after its last blank");
    // For "X 2.14.3" the last blank is at 1 and the last dot at 6, giving "2.14"; with no blank,
    // everything before the last dot is taken.
    const QString caliper = s.mid(blank + 1, dot - blank - 1).toString();
    if (caliper != MajorMinorText())
        return TransferFailure{TransferFailure::VersionMismatch, caliper, {}, 0};
    return {};
}

TransferTable::Step TransferTable::version(RecordReader& record)
{
    return CheckCaliperVersion(record.field());
}

TransferTable::Step TransferTable::define(RecordKind kind, RecordReader& record)
{
    switch (kind) {
    // Batch and lot lists start after 8 skipped fields and measure lists after 9; only batch and
    // lot fields can be dates.
    case RecordKind::BatchField: return defineIn(batch_, record, 8, true);
    case RecordKind::LotField: return defineIn(lot_, record, 8, true);
    default: break;
    }
    return defineIn(measure_, record, 9, false);
}

// The name, the type code and, for a list (type 1), the entries after the
// fields that are skipped.
TransferTable::Step TransferTable::defineIn(Definitions& defs, RecordReader& record, int skipped, bool dates)
{
    if (defs.count >= int(defs.defs.size()))
        return BadRecord("too many field definitions");
    // The slot is reset, so a slot reused after dropBatchAndLotFields keeps nothing of its old
    // definition.
    FieldDef& def = defs.defs[static_cast<std::size_t>(defs.count++)];
    def = FieldDef{};
    def.name = grid_.intern(record.field());
    def.typeCode = record.field().toString();
    def.isDate = dates && LeadingNumber(def.typeCode) == 3;
    // A list is read only for the exact code "1"; any other code ends the definition here.
    if (def.typeCode != QLatin1String("1"))
        return {};
    for (int i = 0; i < skipped; ++i)
        record.field();
    while (record.hasField()) {
        const QStringView entry = record.field();
        if (TrimBlanks(entry).isEmpty())
            continue;
        if (def.list.size() >= std::size_t(kMaxListEntries))
            return BadRecord("value list with more than 20 entries");
        def.list.push_back(grid_.intern(entry));
    }
    return {};
}

void TransferTable::reserveOnce(const RecordReader& record)
{
    if (reserved_)
        return;
    reserved_ = true;
    const std::size_t lines = record.linesAhead() + 3;
    // The widest of a flat row (all three levels) or a block row, plus one: 5 batch, 3 lot and 10
    // measure fields give 19 columns.
    const std::size_t width = static_cast<std::size_t>(
        std::max({batch_.count + lot_.count + measure_.count, batch_.count, lot_.count, 1}) + 1);
    // Never more cells than bytes: a flood of empty lines asks for little.
    grid_.reserve(lines, std::min(lines * width, record.byteCount()));
}

void TransferTable::dropBatchAndLotFields()
{
    // Only the counts are reset; the next definitions overwrite the slots.
    batch_.count = 0;
    lot_.count = 0;
}

void TransferTable::writeNames(const Definitions& defs, int row, int column)
{
    for (int i = 0; i < defs.count; ++i) {
        grid_.setText(column + i, row, defs.defs[static_cast<std::size_t>(i)].name);
        nameColumns_ = std::max(nameColumns_, column + i + 1);
        // The grid only widens here to fit the names; it never shrinks.
        if (grid_.columnCount() < column + i + 1)
            grid_.setColumnCount(column + i + 1);
    }
}

void TransferTable::writeBatchNames(int row, int column, int start)
{
    // Each name row appends one start, so three batch name rows give three starts.
    out_.batchStartCols.append(static_cast<int16_t>(start));
    writeNames(batch_, row, column);
}

void TransferTable::writeLotNames(int row, int column, int start)
{
    out_.lotStartCols.append(static_cast<int16_t>(start));
    writeNames(lot_, row, column);
}

void TransferTable::insertColumns(int before, int count, int lastRow)
{
    grid_.insertColumns(before, count, lastRow);
    // Starts at or after the insertion point move right by count: a start of 8, with 2 columns
    // inserted before 5, becomes 10.
    for (QList<int16_t>* starts : {&out_.batchStartCols, &out_.lotStartCols})
        for (int16_t& start : *starts)
            if (start >= before)
                start = static_cast<int16_t>(start + count);
    if (nameColumns_ >= before)
        nameColumns_ += count;
    grid_.setColumnCount(std::max(grid_.columnCount(), nameColumns_));
}

void TransferTable::writeMeasureNames(int row, int column)
{
    writeNames(measure_, row, column);
}

// The list entry a choice picks; empty past the end of the list.
TransferTable::Value TransferTable::choice(const FieldDef& def, double number) const
{
    const std::optional<double> n = ChoiceNumber(number);
    // Numbers outside 1 to 20, or that ChoiceNumber refuses, refuse the record; a number within 1
    // to 20 but past the list's end gives an empty cell.
    if (!n || *n < 1 || *n > kMaxListEntries)
        return BadRecord("list choice outside 1 to 20");
    const std::size_t index = static_cast<std::size_t>(*n) - 1;
    return index < def.list.size() ? def.list[index] : ResultGrid::TextRef{};
}

// A batch or lot value.
TransferTable::Value TransferTable::headerValue(const FieldDef* def, QStringView v)
{
    // Dates are checked before lists, so a date field is never treated as a choice.
    if (def && def->isDate)
        return dateText(v);
    if (!def || def->list.empty())
        return grid_.intern(v);
    const double number = LeadingNumber(v);
    // 0, a negative or no number at all shows the blank; a positive number picks an entry.
    return number > 0 ? choice(*def, number) : blank_;
}

TransferTable::Value TransferTable::measureValue(const FieldDef* def, QStringView v)
{
    const double number = LeadingNumber(v);
    // Only a value reading as 0 is left empty; text with no leading number gives NaN, which is not
    // 0, so it is kept as sent.
    if (!def || def->list.empty())
        return number != 0 ? grid_.intern(v) : ResultGrid::TextRef{};
    return number > 0 ? choice(*def, number) : ResultGrid::TextRef{};
}

TransferTable::Value TransferTable::dateText(QStringView code)
{
    const std::optional<QDate> date = DateFromCode(code);
    if (!date)
        return BadRecord("date value that is not a date");
    // Dates are cached by Julian day; beyond 4096 entries the cache is emptied and starts over,
    // which keeps it bounded.
    const qint64 day = date->toJulianDay();
    const auto known = dates_.find(day);
    if (known != dates_.end())
        return known->second;
    if (dates_.size() > 4096)
        dates_.clear();
    const ResultGrid::TextRef ref = grid_.internDate(locale_.toString(*date, dateFormat_), *date);
    dates_.emplace(day, ref);
    return ref;
}

template <typename ValueOf>
TransferTable::Step TransferTable::writeValues(RecordReader& record, int row, int column, int max,
                                               const char* tooMany, ValueOf valueOf)
{
    // Reset before the loop, so after a failure it holds the count of values written before the
    // bad one.
    valuesWritten_ = 0;
    for (int k = 1; record.hasField(); ++k) {
        // The value after max is refused: a 22nd batch value fails with tooMany.
        if (k > max)
            return BadRecord(tooMany);
        const Value value = valueOf(k, record.field());
        if (!value)
            return value.failure();
        grid_.setText(column + k - 1, row, *value);
        valuesWritten_ = k;
    }
    return {};
}

TransferTable::Step TransferTable::writeBatchValues(RecordReader& record, int row, int column)
{
    // k never exceeds the slot count, so at() returns a slot; values past the defined fields meet
    // default slots with no list or date and are written as sent.
    return writeValues(record, row, column, kMaxBatchFields, "batch record with more than 21 values",
                       [&](int k, QStringView v) { return headerValue(batch_.at(k), v); });
}

TransferTable::Step TransferTable::writeLotValues(RecordReader& record, int row, int column)
{
    return writeValues(record, row, column, kMaxLotFields, "lot record with more than 6 values",
                       [&](int k, QStringView v) { return headerValue(lot_.at(k), v); });
}

TransferTable::Step TransferTable::writeTreeValues(RecordReader& record, int row, int column)
{
    return writeValues(record, row, column, kMaxMeasureFields, "measurement record with more than 31 values",
                       [&](int k, QStringView v) { return measureValue(measure_.at(k), v); });
}

ParsedTransfer TransferTable::finish() &&
{
    // addRows and insertRow make room for the banner at row 1, column 1.
    addRows(1);
    grid_.insertRow(1);
    grid_.setText(1, 1, u"VELKOR CALIPROG");
    // All 21 batch and 6 lot slots are copied, so undefined fields give their default "0".
    for (std::size_t i = 0; i < out_.batchTypeCodes.size(); ++i)
        out_.batchTypeCodes[i] = batch_.defs[i].typeCode;
    for (std::size_t i = 0; i < out_.lotTypeCodes.size(); ++i)
        out_.lotTypeCodes[i] = lot_.defs[i].typeCode;
    return std::move(out_);
}

}  // namespace caliprog
