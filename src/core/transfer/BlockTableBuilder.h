#pragma once

#include "transfer/TransferTable.h"

namespace caliprog {

// The block layout: each batch, lot and tree block under its own name row,
// a blank row before each.
class BlockTableBuilder final : public TableBuilder {
public:
    using TableBuilder::TableBuilder;

    TransferTable::Step batch(RecordReader& record) override;
    TransferTable::Step lot(RecordReader& record) override;
    TransferTable::Step tree(RecordReader& record) override;
};

}  // namespace caliprog
