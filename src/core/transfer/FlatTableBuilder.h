#pragma once

#include "transfer/TransferTable.h"

namespace caliprog {

// The flat layout: one name row, then one row per tree that repeats its
// batch and lot values; a batch or lot without trees keeps a row too.
class FlatTableBuilder final : public TableBuilder {
public:
    using TableBuilder::TableBuilder;

    TransferTable::Step batch(RecordReader& record) override;
    TransferTable::Step lot(RecordReader& record) override;
    TransferTable::Step tree(RecordReader& record) override;

private:
    // The first row after the name row.
    bool onFirstRow() const { return table_.rows() == 2; }
    // A new row that repeats the first columns of the row before.
    int repeatRow(int lastColumn);

    bool lotRowOpen_ = false;  // the batch's row waits for its first lot
    bool rowHasTree_ = false;  // the last row holds a tree
};

}  // namespace caliprog
