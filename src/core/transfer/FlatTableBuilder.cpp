#include "transfer/FlatTableBuilder.h"

namespace caliprog {

int FlatTableBuilder::repeatRow(int lastColumn)
{
    table_.addRows(1);
    const int row = table_.rows();
    table_.copyCells(row - 1, row, 1, lastColumn);
    return row;
}

// The first batch writes the name row above its values.
TransferTable::Step FlatTableBuilder::batch(RecordReader& record)
{
    table_.addRows(1);
    int row = table_.rows();
    lotRowOpen_ = true;
    rowHasTree_ = false;
    record.field();  // the batch key
    if (row == 1) {
        table_.addRows(1);
        table_.writeBatchNames(row, 1);
        row = table_.rows();
    }
    return table_.writeBatchValues(record, row, 1);
}

// The first lot of a batch fills the batch's row; the others repeat it.
TransferTable::Step FlatTableBuilder::lot(RecordReader& record)
{
    int row = table_.rows();
    if (lotRowOpen_)
        lotRowOpen_ = false;
    else
        row = repeatRow(table_.batchFields());
    rowHasTree_ = false;
    const int column = table_.batchFields() + 1;
    if (onFirstRow())
        table_.writeLotNames(row - 1, column);
    record.field();  // the batch and lot keys
    record.field();
    return table_.writeLotValues(record, row, column);
}

// A tree fills the row its batch or lot record opened, or a row of its own
// that repeats the batch and lot values.
TransferTable::Step FlatTableBuilder::tree(RecordReader& record)
{
    int row = 0;
    if (lastTree_.readAndCompare(record)) {
        if (table_.rows() == 0) {
            // No batch record: the trees start the table. Without the lot
            // fields dropped too, the values would stand one lot block to
            // the right of their names.
            table_.addRows(2);
            row = 2;
            table_.dropBatchAndLotFields();
        } else if (rowHasTree_) {
            row = repeatRow(table_.batchFields() + table_.lotFields());
        } else {
            row = table_.rows();
        }
        if (onFirstRow())
            table_.writeMeasureNames(row - 1, table_.batchFields() + table_.lotFields() + 1);
    } else {
        row = repeatRow(table_.batchFields() + table_.lotFields());
    }
    rowHasTree_ = true;
    return table_.writeTreeValues(record, row, table_.batchFields() + table_.lotFields() + 1);
}

}  // namespace caliprog
