#include "transfer/FlatTableBuilder.h"

#include <algorithm>

namespace caliprog {

void FlatTableBuilder::startWithNames()
{
    table_.addRows(1);
    table_.writeBatchNames(1, 1, 1);
}

int FlatTableBuilder::repeatRow(int lastColumn)
{
    table_.addRows(1);
    const int row = table_.rows();
    table_.copyCells(row - 1, row, 1, lastColumn);
    return row;
}

void FlatTableBuilder::widen(int& width, int firstColumn)
{
    const int current = width < 0 ? 0 : width;
    width = std::max(current, table_.valuesWritten());
    if (width > current)
        table_.insertColumns(firstColumn + current, width - current, table_.rows() - 1);
}

// The first batch writes the name row above its values.
TransferTable::Step FlatTableBuilder::batch(RecordReader& record)
{
    if (table_.rows() == 0)
        startWithNames();
    table_.addRows(1);
    const int row = table_.rows();
    lotRowOpen_ = true;
    rowHasTree_ = false;
    record.field();  // the batch key
    batchWidth_ = batchWidth();
    const TransferTable::Step written = table_.writeBatchValues(record, row, 1);
    if (written)
        widen(batchWidth_, 1);
    return written;
}

// The first lot of a batch fills the batch's row; the others, and a lot
// after a tree, open a row that repeats the batch values.
TransferTable::Step FlatTableBuilder::lot(RecordReader& record)
{
    int row = 0;
    if (table_.rows() == 0) {
        // No batch record: its columns stay, empty, under their names.
        startWithNames();
        table_.addRows(1);
        row = 2;
    } else if (lotRowOpen_) {
        row = table_.rows();
    } else {
        row = repeatRow(batchWidth());
    }
    lotRowOpen_ = false;
    rowHasTree_ = false;
    batchWidth_ = batchWidth();
    lotWidth_ = lotWidth();
    const int column = batchWidth_ + 1;
    if (!lotNamesWritten_ && table_.lotFields() > 0) {
        // Its dates are counted from its own column, whatever names stand
        // after it already.
        table_.writeLotNames(1, column, column);
        lotNamesWritten_ = true;
    }
    record.field();  // the batch and lot keys
    record.field();
    const TransferTable::Step written = table_.writeLotValues(record, row, column);
    if (written)
        widen(lotWidth_, column);
    return written;
}

// A tree fills the row its batch or lot record opened, or a row of its own
// that repeats the batch and lot values: a row holds one tree at most.
TransferTable::Step FlatTableBuilder::tree(RecordReader& record)
{
    lastTree_.readAndCompare(record);  // the keys: the flat layout goes by the rows
    int row = 0;
    if (table_.rows() == 0) {
        // No batch record: the trees start the table. Without the lot
        // fields dropped too, the values would stand one lot block to the
        // right of their names.
        table_.addRows(2);
        row = 2;
        table_.dropBatchAndLotFields();
        batchWidth_ = 0;
        lotWidth_ = 0;
    } else if (rowHasTree_) {
        row = repeatRow(batchWidth() + lotWidth());
    } else {
        row = table_.rows();
    }
    const int column = batchWidth() + lotWidth() + 1;
    if (!measureNamesWritten_) {
        table_.writeMeasureNames(1, column);
        measureNamesWritten_ = true;
    }
    lotRowOpen_ = false;  // a lot after this tree opens its own row
    rowHasTree_ = true;
    return table_.writeTreeValues(record, row, column);
}

}  // namespace caliprog
