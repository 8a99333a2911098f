#pragma once

#include "stand/HeightCheck.h"
#include "stand/StandData.h"
#include "stand/StandFields.h"
#include "transfer/ResultGrid.h"
#include "transfer/TransferRecords.h"

namespace caliprog {

// The words of the list, in the user's language: the headings of its
// columns, the name of no species and why a tree is listed.
struct MeasureAgainWords {
    QString batch, lot, placeInLot, species, diameter, height, curveHeight, why;
    QString noSpecies, farFromCurve, noSuchTree;
};

// The trees the height check flagged, as the forester takes them back to
// the stand: row 1 the headings, then a row per tree with its batch, lot,
// the table's own tree number (when it has one, headed by its field's
// name), its place in the lot, species, diameter (cm), height and curve
// height (m) in the user's number format, and why it was flagged. The
// stand view shows it, prints it, copies it and saves it as the
// tab-separated output.
ResultGrid MeasureAgainList(const TransferRecords& records, const StandFields& fields, const StandData& stand,
                            const HeightCheck& check, const MeasureAgainWords& words);

}  // namespace caliprog
