#include "transfer/BlockTableBuilder.h"

namespace caliprog {

// A batch of the last tree's batch key continues its block: no name row.
TransferTable::Step BlockTableBuilder::batch(RecordReader& record)
{
    table_.addRows(2);
    int row = table_.rows();
    if (!lastTree_.isLastBatch(record.field())) {
        table_.addRows(1);
        table_.writeBatchNames(row, 1, table_.nameColumns());
        row = table_.rows();
    }
    return table_.writeBatchValues(record, row, 1);
}

TransferTable::Step BlockTableBuilder::lot(RecordReader& record)
{
    table_.addRows(3);
    const int row = table_.rows();
    table_.writeLotNames(row - 1, 1, table_.nameColumns());
    record.field();  // the batch and lot keys
    record.field();
    return table_.writeLotValues(record, row, 1);
}

TransferTable::Step BlockTableBuilder::tree(RecordReader& record)
{
    if (lastTree_.readAndCompare(record)) {
        table_.addRows(3);
        table_.writeMeasureNames(table_.rows() - 1, 1);
    } else {
        table_.addRows(1);
    }
    return table_.writeTreeValues(record, table_.rows(), 1);
}

}  // namespace caliprog
