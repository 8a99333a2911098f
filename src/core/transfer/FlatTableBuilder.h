#pragma once

#include "transfer/TransferTable.h"

namespace caliprog {

// The flat layout: one name row, then one row per tree that repeats its
// batch and lot values; a batch or lot without trees keeps a row too. No
// record covers another: a lot after a tree opens a row of its own, and a
// record with values beyond its fields widens its block for every row.
class FlatTableBuilder final : public TableBuilder {
public:
    using TableBuilder::TableBuilder;

    TransferTable::Step batch(RecordReader& record) override;
    TransferTable::Step lot(RecordReader& record) override;
    TransferTable::Step tree(RecordReader& record) override;

private:
    // Row 1 of an empty table: the names of the batch fields, when the
    // table starts with a batch or lot record.
    void startWithNames();
    // A new row that repeats the first columns of the row before.
    int repeatRow(int lastColumn);
    // After a record's values were written from firstColumn of the last
    // row: a block they overran gets their width in every row above.
    void widen(int& width, int firstColumn);

    int batchWidth() const { return batchWidth_ < 0 ? table_.batchFields() : batchWidth_; }
    int lotWidth() const { return lotWidth_ < 0 ? table_.lotFields() : lotWidth_; }

    int batchWidth_ = -1;  // the batch block's columns; -1: its fields'
    int lotWidth_ = -1;
    bool lotRowOpen_ = false;  // the batch's row waits for its first lot
    bool rowHasTree_ = false;  // the last row holds a tree
    bool lotNamesWritten_ = false;
    bool measureNamesWritten_ = false;
};

}  // namespace caliprog
