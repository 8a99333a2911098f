#pragma once

#include "transfer/TransferRecords.h"

#include <QString>

namespace caliprog {

// Which measure fields the stand's charts read: indexes into the measure
// fields, -1 for none.
struct StandFields {
    int species = -1;
    int diameter = -1;
    int height = -1;

    bool operator==(const StandFields&) const = default;
};

// Which fields a choice may name: a species comes from a list; a diameter
// and a height are numbers.
bool FitsAsSpecies(const TransferField& field);
bool FitsAsMeasurement(const TransferField& field);

// A first guess from the definitions: the diameter the jaws measured (else
// a number in mm or cm), the height a number in m (or dm), the species the
// first choice field.
StandFields DefaultStandFields(const TransferRecords& records);

// What a table's choice is remembered by: its measure fields' names and
// types, so every transfer of the same table finds it again.
QString StandTableKey(const TransferRecords& records);

// The choice as kept in the settings, and back; a kept choice that does not
// fit the fields (an index past them) is not used.
QString StandFieldsText(const StandFields& fields);
std::optional<StandFields> StandFieldsFromText(const QString& text, const TransferRecords& records);

// A diameter of the field in millimetres, a height in metres, from the unit
// the table gives (the jaws always measure in mm).
double DiameterFactorToMm(const TransferField& field);
double HeightFactorToM(const TransferField& field);

}  // namespace caliprog
