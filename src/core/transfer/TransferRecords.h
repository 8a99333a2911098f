#pragma once

#include "app/Result.h"
#include "transfer/TransferParser.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace caliprog {

// What a batch, lot or measure field holds, from its type code.
enum class FieldKind {
    Number,  // numeric, a diameter, an entered value, a calculation
    Choice,  // an entry of the field's list, chosen by its number from 1
    Text,    // free text
    Date,    // a date code YYYYMMDD
    Gps,     // a datum of the caliper's GPS receiver (gpsKind says which)
};

enum class GpsKind { UtcTime = 0, Latitude, Longitude, SatelliteCount, Hdop, Altitude, Date };

enum class FieldLevel { Batch, Lot, Tree };

// A field definition as the caliper reported it (T, E and M lines).
struct TransferField {
    QString name;
    QString typeCode;
    int length = 0;
    int decimals = 0;
    QString unit;      // measure fields only
    QStringList list;  // the non-blank entries of a choice, numbered from 1
    FieldKind kind = FieldKind::Number;
    int gpsKind = -1;  // 0 to 6 for a GPS field
    // DIA and MDIA: the caliper's jaws measured it.
    bool measuredByJaws = false;
};

// The values of a record as the caliper sent them, one per field in
// definition order (a record may carry fewer values, or more).
struct TransferBatch {
    QString key;
    QStringList values;
    int line = 0;
};

struct TransferLot {
    int batch = -1;  // index into batches: the last batch record before it
    QStringList values;
    int line = 0;
};

struct TransferTree {
    int batch = -1;  // index into batches, as in the flat outputs: the last before it
    int lot = -1;    // index into lots, likewise
    int number = 0;  // the tree's place in its lot, from 1
    QStringList values;
    int line = 0;
};

// A whole transfer (or kept data file) as records: its field definitions,
// then every batch, lot and tree in the order they came. The charts and the
// map exports read it; the table outputs keep to their own layouts.
struct TransferRecords {
    QString version;  // the caliper's version line, as sent
    std::vector<TransferField> batchFields;
    std::vector<TransferField> lotFields;
    std::vector<TransferField> measureFields;
    std::vector<TransferBatch> batches;
    std::vector<TransferLot> lots;
    std::vector<TransferTree> trees;

    const std::vector<TransferField>& fields(FieldLevel level) const;
};

// Reads the records up to the end mark, refusing what the table outputs
// refuse in the records themselves (a foreign version, too many fields or
// values, a choice or date that is none, no record at all). It takes a few
// transfers the flat outputs refuse only for where their layout puts things.
Result<TransferRecords, TransferFailure> ReadTransferRecords(QByteArrayView transfer, int languageBase);

// A value as the outputs show it: a choice as its entry, a date in the
// user's short date format, anything else as sent. Empty when the value
// is not there (a choice 0, a value missing from the record).
QString ShownValue(const TransferField& field, const QStringList& values, std::size_t index);

// A value as a number; nothing when it is missing or not a number.
std::optional<double> NumberValue(const QStringList& values, std::size_t index);

// The hemispheres the caliper's latitudes and longitudes lie in: it sends
// degrees and minutes without a sign.
struct Hemispheres {
    bool north = true;
    bool east = true;
};

// ddmm.mmmm (latitude) or dddmm.mmmm (longitude) to signed decimal degrees.
// Nothing for 0 (no fix), minutes of 60 or more, or a place off the globe.
std::optional<double> DecimalDegrees(double caliperValue, GpsKind kind, const Hemispheres& hemispheres);

}  // namespace caliprog
