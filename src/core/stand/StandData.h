#pragma once

#include "stand/StandFields.h"
#include "transfer/TransferRecords.h"

#include <QStringList>
#include <cstdint>
#include <vector>

namespace caliprog {

// One tree as the charts see it.
struct StandTree {
    std::uint32_t record = 0;  // index into the records' trees
    int stand = -1;            // its batch (index into the records' batches); -1: before any
    int species = 0;           // index into StandData::species
    double diameterMm = 0;     // 0: not measured
    double heightM = 0;        // 0: not measured
};

// The trees of a transfer with their species, diameter and height, read
// from the chosen fields. The last species is the one of trees without a
// species (or every tree when no field is chosen).
struct StandData {
    QStringList species;  // names; the last one empty: no species
    std::vector<StandTree> trees;

    int noSpecies() const { return int(species.size()) - 1; }
};

StandData CollectStand(const TransferRecords& records, const StandFields& fields);

// The batch, lot and tree that name a tree for the forester: the batch's
// and lot's first values (their numbers) and its place in its lot.
struct TreePlace {
    QString batch;
    QString lot;
    int tree = 0;
};
TreePlace PlaceOf(const TransferRecords& records, std::uint32_t record);

// The table's own tree number, when it has one: its first measure field,
// a number the charts do not read (a caliper may number the trees through
// the batch). -1 when there is none.
int TreeNumberField(const TransferRecords& records, const StandFields& fields);

}  // namespace caliprog
