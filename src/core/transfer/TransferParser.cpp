/*
 * Turns received transfer bytes into a ParsedTransfer grid. ParseTransfer runs a RecordReader over
 * the bytes, and Build sends each record to the TransferTable (version and field definitions) or
 * to the layout's TableBuilder (batch, lot and tree). The builder places the values while the
 * table applies the value rules. The first failing record stops the parse with its line number,
 * and an exception from either step becomes a BadTransfer. DateColumns later reads the parsed type
 * codes and start columns to find the workbook's date columns.
 */
#include "transfer/TransferParser.h"

#include "text/NextField.h"
#include "text/Numbers.h"
#include "transfer/BlockTableBuilder.h"
#include "transfer/FlatTableBuilder.h"
#include "transfer/RecordReader.h"
#include "transfer/TransferTable.h"

#include <exception>
#include <memory>

namespace caliprog {

QByteArrayView CutAtEndMarker(QByteArrayView received)
{
    const qsizetype end = received.indexOf('\x13');
    // Without a marker the whole view is kept; a marker at the very start leaves an empty view,
    // which parses to NoRecords.
    return end < 0 ? received : received.first(end);
}

namespace {

// Reads the records into the table; the builder places batches, lots and
// trees in its layout.
Result<void, TransferFailure> Build(RecordReader& record, TransferTable& table, TableBuilder& builder)
{
    bool anyRecord = false;
    while (record.next()) {
        TransferTable::Step step;
        switch (record.kind()) {
        // Lines of no known kind are skipped without counting, so a transfer made only of such
        // lines still ends in NoRecords.
        case RecordKind::Other: continue;
        case RecordKind::Version: step = table.version(record); break;
        case RecordKind::BatchField:
        case RecordKind::LotField:
        case RecordKind::MeasureField: step = table.define(record.kind(), record); break;
        case RecordKind::Batch:
            // reserveOnce acts only at the first batch, lot or tree record, when the definitions
            // read so far give the row width.
            table.reserveOnce(record);
            step = builder.batch(record);
            break;
        case RecordKind::Lot:
            table.reserveOnce(record);
            step = builder.lot(record);
            break;
        case RecordKind::Tree:
            table.reserveOnce(record);
            step = builder.tree(record);
            break;
        }
        anyRecord = true;
        if (!step) {
            TransferFailure failure = step.failure();
            failure.line = record.lineNumber();
            return failure;
        }
    }
    if (!anyRecord)
        return TransferFailure{TransferFailure::NoRecords, {},
                               QStringLiteral("no record of the caliper in the transfer"), 0};
    return {};
}

}  // namespace

Result<ParsedTransfer, TransferFailure> ParseTransfer(QByteArrayView transfer, TransferLayout layout,
                                                      int languageBase)
{
    // The reader is made outside the try so that its line number can still be read in the catch.
    RecordReader record(transfer, languageBase);
    try {
        TransferTable table(languageBase);
        std::unique_ptr<TableBuilder> builder;
        if (layout == TransferLayout::Block)
            builder = std::make_unique<BlockTableBuilder>(table);
        else
            builder = std::make_unique<FlatTableBuilder>(table);
        const Result<void, TransferFailure> built = Build(record, table, *builder);
        if (!built)
            return built.failure();
        // finish consumes the table and moves its ParsedTransfer out; the builder only holds a
        // reference to the table.
        return std::move(table).finish();
    } catch (const std::exception&) {
        // A grid too large to hold (or no memory for it): nothing is saved.
        return TransferFailure{TransferFailure::BadTransfer, {},
                               QStringLiteral("the transfer is too large for one table"), record.lineNumber()};
    }
}

QList<int> DateColumns(const ParsedTransfer& transfer)
{
    QList<int> columns;
    auto collect = [&](const auto& typeCodes, int fields, const QList<int16_t>& starts) {
        for (int i = 1; i <= fields; ++i) {
            const QString& code = typeCodes[static_cast<std::size_t>(i - 1)];
            // A blank type code stops the scan for this level; later fields are not looked at.
            if (TrimBlanks(code).isEmpty())
                break;
            if (LeadingNumber(code) != 3)
                continue;
            for (const int16_t s : starts) {
                // Field i lies i - 1 columns after each start: with starts 2 and 30, a date in
                // field 3 gives columns 4 and 32; duplicates and columns below 1 are dropped.
                const int n = s + i - 1;
                if (n >= 1 && !columns.contains(n))
                    columns.append(n);
            }
        }
    };
    // Batch field 21 and lot field 6 never count.
    collect(transfer.batchTypeCodes, kMaxBatchFields - 1, transfer.batchStartCols);
    collect(transfer.lotTypeCodes, kMaxLotFields - 1, transfer.lotStartCols);
    return columns;
}

}  // namespace caliprog
