/*
 * Reads a transfer into TransferRecords, a plain list of field definitions and of batch, lot and
 * tree records, and turns its stored values into display text, numbers and degrees.
 * ReadTransferRecords cuts the bytes at the end marker, runs a RecordReader and hands each record
 * to RecordsBuilder. The builder appends definitions and records and checks each value against the
 * definitions read before it, so definitions must come before their records. Each tree links to
 * the latest batch and lot by index and is numbered within them. ShownValue, NumberValue and
 * DecimalDegrees convert the stored strings.
 */
#include "transfer/TransferRecords.h"

#include "text/NextField.h"
#include "text/Numbers.h"
#include "transfer/RecordReader.h"
#include "transfer/TransferTable.h"
#include "transfer/TransferValues.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <exception>

namespace caliprog {

namespace {

// A type code of exactly "1" is a choice; otherwise its leading number decides: 3 a date, 2 text,
// 4 to 10 a GPS datum with gpsKind the code minus 4 (7 gives 3), and anything else, including no
// number at all, a number.
FieldKind HeaderKind(const QString& code, int& gpsKind)
{
    if (code == QLatin1String("1"))
        return FieldKind::Choice;
    const double n = LeadingNumber(code);
    if (n == 3)
        return FieldKind::Date;
    if (n == 2)
        return FieldKind::Text;
    if (n >= 4 && n <= 10) {
        gpsKind = int(n) - 4;
        return FieldKind::Gps;
    }
    return FieldKind::Number;
}

// Measure codes are shifted by one: GPS runs from 5 to 11 (gpsKind is the code minus 5), and there
// is no date or text kind.
FieldKind MeasureKind(const QString& code, int& gpsKind)
{
    if (code == QLatin1String("1"))
        return FieldKind::Choice;
    const double n = LeadingNumber(code);
    if (n >= 5 && n <= 11) {
        gpsKind = int(n) - 5;
        return FieldKind::Gps;
    }
    return FieldKind::Number;
}

// A length or decimals as the files store them (16 bits): a number beyond
// that, or none at all, never reaches an int unchecked.
int StoredWhole(QStringView text)
{
    const double n = LeadingNumber(text);
    // LeadingNumber gives NaN when no number leads the text, and that reads as 0.
    if (std::isnan(n))
        return 0;
    // Clamped to the 16-bit range: 40000 becomes 32767 and -1e9 becomes -32768.
    return int(std::clamp(n, -32768.0, 32767.0));
}

// Builds the records in out; treeNumber_ restarts at each batch or lot, so trees count from 1
// within the latest one.
class RecordsBuilder {
public:
    using Step = Result<void, TransferFailure>;

    Step define(RecordKind kind, RecordReader& record)
    {
        const bool measure = kind == RecordKind::MeasureField;
        std::vector<TransferField>& fields = kind == RecordKind::BatchField ? out.batchFields
                                             : kind == RecordKind::LotField ? out.lotFields
                                                                            : out.measureFields;
        const std::size_t most = kind == RecordKind::BatchField ? kMaxBatchFields
                                 : kind == RecordKind::LotField ? kMaxLotFields
                                                                : kMaxMeasureFields;
        // The same limits as the table: 21 batch, 6 lot and 31 measure definitions; the next one
        // is refused.
        if (fields.size() >= most)
            return BadRecord("too many field definitions");
        TransferField& field = fields.emplace_back();
        field.name = record.field().toString();
        // Each field() call consumes the next field, so name, type code, length and decimals are
        // taken in that order.
        field.typeCode = record.field().toString();
        field.length = StoredWhole(record.field());
        field.decimals = StoredWhole(record.field());
        field.kind = measure ? MeasureKind(field.typeCode, field.gpsKind) : HeaderKind(field.typeCode, field.gpsKind);
        const double code = LeadingNumber(field.typeCode);
        // Only measure codes 2 and 3 set it; a batch or lot field never does.
        field.measuredByJaws = measure && (code == 2 || code == 3);
        // Fields 6 to 11 (and the Ask If of a measure field) are not read here.
        for (int number = 6; number <= 8; ++number)
            record.field();
        // Only a measure field carries a unit, in the field after the three that are skipped.
        if (measure)
            field.unit = record.field().toString();
        // Only a choice goes on to read its list; any other field leaves the rest of the record
        // unread.
        if (field.kind != FieldKind::Choice)
            return {};
        // The three fields before the list: 9 to 11 of a batch or lot field,
        // 10 to 12 (default, sample frequency, Ask If) of a measure field.
        for (int skipped = 0; skipped < 3; ++skipped)
            record.field();
        // Blank entries are dropped rather than counted, so choice numbers close up over gaps; the
        // 21st non-blank entry refuses the transfer.
        while (record.hasField()) {
            const QStringView entry = TrimBlanks(record.field());
            if (entry.isEmpty())
                continue;
            if (field.list.size() >= kMaxListEntries)
                return BadRecord("value list with more than 20 entries");
            field.list << entry.toString();
        }
        return {};
    }

    Step batch(RecordReader& record)
    {
        // The key is the batch's first field; it is stored apart and is not one of the values.
        TransferBatch& batch = out.batches.emplace_back();
        batch.key = record.field().toString();
        batch.line = record.lineNumber();
        treeNumber_ = 0;
        return readValues(record, out.batchFields, kMaxBatchFields, batch.values);
    }

    Step lot(RecordReader& record)
    {
        TransferLot& lot = out.lots.emplace_back();
        // -1 when no batch came before the lot.
        lot.batch = int(out.batches.size()) - 1;
        lot.line = record.lineNumber();
        // Two fields are skipped, so readValues starts at the lot's first value.
        record.field();
        record.field();
        treeNumber_ = 0;
        return readValues(record, out.lotFields, kMaxLotFields, lot.values);
    }

    Step tree(RecordReader& record)
    {
        // Trees before any batch or lot belong to none: the batch and lot
        // fields defined so far are dropped, and definitions that follow
        // count from the first again, as in the flat outputs.
        if (out.batches.empty() && out.lots.empty() && out.trees.empty()) {
            out.batchFields.clear();
            out.lotFields.clear();
        }
        TransferTree& tree = out.trees.emplace_back();
        tree.batch = int(out.batches.size()) - 1;
        tree.lot = int(out.lots.size()) - 1;
        // Two trees after a lot are numbered 1 and 2; the next batch or lot starts again from 1.
        tree.number = ++treeNumber_;
        tree.line = record.lineNumber();
        // Two leading fields are skipped before the measure values.
        record.field();
        record.field();
        return readValues(record, out.measureFields, kMaxMeasureFields, tree.values);
    }

    TransferRecords out;

private:
    // The values as sent, checked as the table outputs check them: a choice
    // beyond 20, or a date that is no date, refuses the transfer.
    static Step readValues(RecordReader& record, const std::vector<TransferField>& fields, std::size_t most,
                           QStringList& values)
    {
        // Values are matched to definitions by position; a value beyond the definitions is kept
        // unchecked, but one beyond most (21, 6 or 31) refuses the record.
        while (record.hasField()) {
            if (std::size_t(values.size()) >= most)
                return BadRecord("more values than fields in a record");
            const QStringView value = record.field();
            const std::size_t index = std::size_t(values.size());
            if (index < fields.size()) {
                const TransferField& field = fields[index];
                // A choice is checked only when its field has a list, and a value for which
                // ChoiceNumber yields nothing is not refused.
                if (field.kind == FieldKind::Choice && !field.list.isEmpty()) {
                    const std::optional<double> n = ChoiceNumber(LeadingNumber(value));
                    if (n && (*n < 1 || *n > kMaxListEntries))
                        return BadRecord("list choice outside 1 to 20");
                }
                if (field.kind == FieldKind::Date && !DateFromCode(value))
                    return BadRecord("a date that is no date");
            }
            values << value.toString();
        }
        return {};
    }

    int treeNumber_ = 0;
};

}  // namespace

const std::vector<TransferField>& TransferRecords::fields(FieldLevel level) const
{
    switch (level) {
    case FieldLevel::Batch: return batchFields;
    case FieldLevel::Lot: return lotFields;
    case FieldLevel::Tree: break;
    }
    return measureFields;
}

Result<TransferRecords, TransferFailure> ReadTransferRecords(QByteArrayView transfer, int languageBase)
{
    // Unlike ParseTransfer, this cuts at the end marker itself, so the bytes can be passed as
    // received.
    RecordReader record(CutAtEndMarker(transfer), languageBase);
    RecordsBuilder builder;
    bool anyRecord = false;
    try {
        while (record.next()) {
            Result<void, TransferFailure> step;
            switch (record.kind()) {
            case RecordKind::Other: continue;
            case RecordKind::Version: {
                const QStringView version = record.field();
                // The version text is kept even when the check that follows refuses it.
                builder.out.version = version.toString();
                step = CheckCaliperVersion(version);
                break;
            }
            case RecordKind::BatchField:
            case RecordKind::LotField:
            case RecordKind::MeasureField: step = builder.define(record.kind(), record); break;
            case RecordKind::Batch: step = builder.batch(record); break;
            case RecordKind::Lot: step = builder.lot(record); break;
            case RecordKind::Tree: step = builder.tree(record); break;
            }
            // Any known record counts, even a failing one; a failure returns before the count is
            // used.
            anyRecord = true;
            if (!step) {
                TransferFailure failure = step.failure();
                failure.line = record.lineNumber();
                return failure;
            }
        }
    } catch (const std::exception&) {
        // Growing the vectors or strings may throw; the transfer is then refused at the line being
        // read.
        return TransferFailure{TransferFailure::BadTransfer, {}, QStringLiteral("the transfer is too large to hold"),
                               record.lineNumber()};
    }
    if (!anyRecord)
        return TransferFailure{TransferFailure::NoRecords, {}, QStringLiteral("no record of the caliper in the transfer"),
                               0};
    return std::move(builder.out);
}

QString ShownValue(const TransferField& field, const QStringList& values, std::size_t index)
{
    // A value missing from a short record shows empty.
    if (index >= std::size_t(values.size()))
        return {};
    const QString& value = values[qsizetype(index)];
    switch (field.kind) {
    case FieldKind::Choice: {
        if (field.list.isEmpty())
            return value;
        const std::optional<double> n = ChoiceNumber(LeadingNumber(value));
        // With the list Pine, Oak: "2" shows Oak, while "3" or "0" shows empty; a choice field
        // without a list shows the raw value.
        return n && *n >= 1 && *n <= field.list.size() ? field.list[qsizetype(*n) - 1] : QString();
    }
    case FieldKind::Date: {
        const std::optional<QDate> date = DateFromCode(value);
        // A date code that is not a date shows empty.
        return date ? ShortDateText(*date, QLocale::system()) : QString();
    }
    default: break;
    }
    return value;
}

std::optional<double> NumberValue(const QStringList& values, std::size_t index)
{
    if (index >= std::size_t(values.size()))
        return std::nullopt;
    const QStringView value = TrimBlanks(values[qsizetype(index)]);
    // The whole trimmed text must be the number: "12.5" gives 12.5, while "12x" and blanks give
    // nothing, as does a non-finite result.
    if (value.isEmpty() || LeadingNumberLength(value) != value.size())
        return std::nullopt;
    const double number = LeadingNumber(value);
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

std::optional<double> DecimalDegrees(double caliperValue, GpsKind kind, const Hemispheres& hemispheres)
{
    // 0 means no fix; negatives and NaN are refused too, because the sign comes from the
    // hemispheres.
    if (!std::isfinite(caliperValue) || caliperValue <= 0)
        return std::nullopt;
    // 4807.5 splits into 48 degrees and 7.5 minutes, which gives 48.125; south or west negates it.
    const double degrees = std::floor(caliperValue / 100);
    const double minutes = caliperValue - degrees * 100;
    const bool latitude = kind == GpsKind::Latitude;
    // Both parts are checked: 9130 fails (91 degrees), 4575 fails (75 minutes), and 9000 passes as
    // 90.
    if (minutes >= 60 || degrees > (latitude ? 90 : 180))
        return std::nullopt;
    const double value = degrees + minutes / 60;
    if (value > (latitude ? 90 : 180))
        return std::nullopt;
    const bool positive = latitude ? hemispheres.north : hemispheres.east;
    return positive ? value : -value;
}

}  // namespace caliprog
