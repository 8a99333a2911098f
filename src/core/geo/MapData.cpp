/*
 * Turns parsed transfer records into map attributes and points for the GeoPackage and GeoJSON
 * writers. The constructor fixes each level's columns, each with a unique per-layer name, a unique
 * joined name and a type. The type comes from the field kind and, for numbers, from every record's
 * values. The constructor also computes batch places, then lot places, which fall back to their
 * batch's place. value() converts one field's raw text to a typed or null attribute, place()
 * resolves a tree's position on demand through its own fix, its lot, then its batch, and
 * keyValues() fills the join keys in MapKeyNames order. MapData keeps a reference to the records,
 * so they must outlive it.
 */
#include "geo/MapData.h"

#include "transfer/TransferValues.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace caliprog {

namespace {

// Indexes columns_, which has three slots, so each FieldLevel must cast to 0, 1 or 2.
std::size_t Slot(FieldLevel level)
{
    return static_cast<std::size_t>(level);
}

// Names a file format or GIS tool could take for something else: the
// GeoPackage's own columns, then the keys.
QStringList ReservedNames()
{
    // These go into every name set before any field does, so a field called "FID" or "line" is
    // renamed, for example to "FID_2".
    return {QStringLiteral("fid"), QStringLiteral("geom"), MapKey::kBatchId, MapKey::kLotId,
            MapKey::kTree,         MapKey::kLine,          MapKey::kPositionOf};
}

// The field's name without control characters and outer blanks; empty
// when nothing is left.
QString CleanName(const QString& name)
{
    // Each non-printable character becomes a space, and simplified() then trims the ends and
    // collapses runs: "Dbh\t\t(cm) " gives "Dbh (cm)".
    QString clean;
    for (const QChar c : name)
        clean += c.isPrint() ? c : QLatin1Char(' ');
    return clean.simplified();
}

// A name made up from the level and place, for a field without one.
QString MadeUpName(FieldLevel level, std::size_t index)
{
    // index is zero-based, so the third unnamed lot field becomes "lot_field_3".
    return QStringLiteral("%1_field_%2").arg(LevelName(level)).arg(index + 1);
}

// Names compare without case: SQLite's columns do.
QString UniqueName(const QString& name, QSet<QString>& taken)
{
    // The suffix is added to the original name, not to the last try: with "height" and "height_2"
    // taken, "Height" becomes "Height_3". The chosen name is recorded case-folded so later fields
    // avoid it.
    QString unique = name;
    for (int n = 2; taken.contains(unique.toCaseFolded()); ++n)
        unique = QStringLiteral("%1_%2").arg(name).arg(n);
    taken.insert(unique.toCaseFolded());
    return unique;
}

bool IsPosition(const TransferField& field)
{
    return field.kind == FieldKind::Gps
           && (field.gpsKind == int(GpsKind::Latitude) || field.gpsKind == int(GpsKind::Longitude));
}

bool IsWhole(double number)
{
    // The bound keeps the qint64 conversion in value() exact. NaN fails the equality and
    // infinities fail the bound, so neither counts as whole.
    return std::floor(number) == number && std::abs(number) < 9007199254740992.0;  // 2^53
}

MapType GpsType(int gpsKind)
{
    // UTC time falls through to String because value() writes it as "hh:mm:ss" text.
    switch (GpsKind(gpsKind)) {
    case GpsKind::SatelliteCount: return MapType::Integer;
    case GpsKind::Latitude:
    case GpsKind::Longitude:
    case GpsKind::Hdop:
    case GpsKind::Altitude: return MapType::Real;
    case GpsKind::Date: return MapType::Date;
    case GpsKind::UtcTime: break;
    }
    return MapType::String;
}

template <typename Record>
bool AllWhole(const std::vector<Record>& records, std::size_t field)
{
    // A record whose value is not a number, such as an empty one, doesn't count against the
    // column, so a level with no records or no numbers yields Integer.
    for (const Record& record : records) {
        const std::optional<double> number = NumberValue(record.values, field);
        if (number && !IsWhole(*number))
            return false;
    }
    return true;
}

MapType ColumnType(const TransferRecords& records, const TransferField& field, FieldLevel level, std::size_t index)
{
    switch (field.kind) {
    case FieldKind::Choice:
    case FieldKind::Text: return MapType::String;
    case FieldKind::Date: return MapType::Date;
    case FieldKind::Gps: return GpsType(field.gpsKind);
    case FieldKind::Number: break;
    }
    // A field declared with decimals is Real without looking at the values. With none declared, a
    // single 2.5 in any record makes the column Real.
    if (field.decimals != 0)
        return MapType::Real;
    const bool whole = level == FieldLevel::Batch ? AllWhole(records.batches, index)
                       : level == FieldLevel::Lot ? AllWhole(records.lots, index)
                                                  : AllWhole(records.trees, index);
    return whole ? MapType::Integer : MapType::Real;
}

// hhmmss or hh:mm:ss, with or without hundredths, as hh:mm:ss.
MapValue UtcTime(const QString& value)
{
    // The colons are optional and any fraction is dropped: "123456.78" gives "12:34:56". Digits
    // that match but are no time, such as "256000", give null through isValid().
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d\\d):?(\\d\\d):?(\\d\\d)(\\.\\d*)?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch())
        return {};
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return time.isValid() ? MapValue(time.toString(QStringLiteral("HH:mm:ss"))) : MapValue();
}

MapValue DateValue(const QStringList& values, std::size_t index)
{
    // A record with fewer values than fields gives null rather than reading out of range.
    if (index >= std::size_t(values.size()))
        return {};
    const std::optional<QDate> date = DateFromCode(values[qsizetype(index)]);
    return date ? MapValue(*date) : MapValue();
}

// Decimal degrees rounded to 1e-10 (0.01 mm on the ground), well below the
// caliper's 0.0001 minutes: 60.205, not 60.205000000000005.
std::optional<double> Degrees(const QStringList& values, std::size_t index, GpsKind kind,
                              const Hemispheres& hemispheres)
{
    const std::optional<double> number = NumberValue(values, index);
    const std::optional<double> degrees = number ? DecimalDegrees(*number, kind, hemispheres) : std::nullopt;
    // For example, 60.205000000000005 * 1e10 rounds to 602050000000, and dividing back gives
    // 60.205.
    return degrees ? std::optional<double>(std::round(*degrees * 1e10) / 1e10) : std::nullopt;
}

MapValue Text(const QString& text)
{
    // Whitespace-only text is null, but non-blank text keeps its surrounding blanks.
    return text.trimmed().isEmpty() ? MapValue() : MapValue(text);
}

}  // namespace

QStringList MapKeyNames(FieldLevel level)
{
    switch (level) {
    // The order here must match keyValues(), which fills the values by position.
    case FieldLevel::Batch: return {MapKey::kBatchId, MapKey::kLine, MapKey::kPositionOf};
    case FieldLevel::Lot: return {MapKey::kLotId, MapKey::kBatchId, MapKey::kLine, MapKey::kPositionOf};
    case FieldLevel::Tree: break;
    }
    return {MapKey::kBatchId, MapKey::kLotId, MapKey::kTree, MapKey::kLine, MapKey::kPositionOf};
}

MapType MapKeyType(const QString& name)
{
    // Only position_of holds text, a level name; ids, the tree number and the line are integers.
    return name == MapKey::kPositionOf ? MapType::String : MapType::Integer;
}

QString LevelName(FieldLevel level)
{
    switch (level) {
    case FieldLevel::Batch: return QStringLiteral("batch");
    case FieldLevel::Lot: return QStringLiteral("lot");
    case FieldLevel::Tree: break;
    }
    return QStringLiteral("tree");
}

MapData::MapData(const TransferRecords& records, const Hemispheres& hemispheres)
    : records_(records), hemispheres_(hemispheres)
{
    // A layer keeps its fields' own names. A tree joined with its lot and
    // batch (the GeoJSON) keeps its own too, and takes theirs as lot_NAME
    // and batch_NAME: the tree's fields claim their names first, so that a
    // batch or lot field of the same name never takes one from the tree.
    QSet<QString> reserved;
    for (const QString& name : ReservedNames())
        reserved.insert(name.toCaseFolded());
    QSet<QString> joined = reserved;
    // Trees come first so they claim plain joined names: a tree field "lot_height" keeps that
    // name, and a lot field "height" then gets "lot_height_2". layer restarts from the reserved
    // names for each level, while joined accumulates across all three.
    for (const FieldLevel level : {FieldLevel::Tree, FieldLevel::Lot, FieldLevel::Batch}) {
        QSet<QString> layer = reserved;
        const std::vector<TransferField>& fields = records.fields(level);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const QString clean = CleanName(fields[i].name);
            const QString own = clean.isEmpty() ? MadeUpName(level, i) : clean;
            // A made-up name already begins with its level.
            const QString joinedName = level == FieldLevel::Tree || clean.isEmpty()
                                           ? own
                                           : QStringLiteral("%1_%2").arg(LevelName(level), clean);
            // field keeps i, the index into the record's values, which value() reads back.
            columns_[Slot(level)].push_back({UniqueName(own, layer), UniqueName(joinedName, joined),
                                             ColumnType(records, fields[i], level, i), level, i});
        }
    }

    // Batches are placed before lots because a lot without its own fix copies its batch's place.
    // That place keeps of == Batch, so position_of names the batch.
    batchPlaces_.reserve(records.batches.size());
    for (const TransferBatch& batch : records.batches)
        batchPlaces_.push_back(ownPlace(FieldLevel::Batch, batch.values));
    lotPlaces_.reserve(records.lots.size());
    for (const TransferLot& lot : records.lots) {
        std::optional<MapPlace> place = ownPlace(FieldLevel::Lot, lot.values);
        if (!place && lot.batch >= 0)
            place = batchPlaces_[std::size_t(lot.batch)];
        lotPlaces_.push_back(place);
    }
}

const std::vector<MapColumn>& MapData::columns(FieldLevel level) const
{
    return columns_[Slot(level)];
}

MapValue MapData::value(const MapColumn& column, const QStringList& values) const
{
    const TransferField& field = records_.fields(column.level)[column.field];
    const std::size_t index = column.field;
    // Choice, Text and Date return in this switch. Number and GPS fall through to the code below,
    // which GPS Hdop, Altitude and SatelliteCount reach through the default branch.
    switch (field.kind) {
    case FieldKind::Choice: return Text(ShownValue(field, values, index));
    case FieldKind::Text: return index < std::size_t(values.size()) ? Text(values[qsizetype(index)]) : MapValue();
    case FieldKind::Date: return DateValue(values, index);
    case FieldKind::Number:
    case FieldKind::Gps: break;
    }
    if (field.kind == FieldKind::Gps) {
        switch (GpsKind(field.gpsKind)) {
        case GpsKind::UtcTime: return index < std::size_t(values.size()) ? UtcTime(values[qsizetype(index)]) : MapValue();
        case GpsKind::Date: return DateValue(values, index);
        case GpsKind::Latitude:
        case GpsKind::Longitude: {
            const std::optional<double> degrees = Degrees(values, index, GpsKind(field.gpsKind), hemispheres_);
            return degrees ? MapValue(*degrees) : MapValue();
        }
        default: break;
        }
    }
    const std::optional<double> number = NumberValue(values, index);
    if (!number)
        return {};
    // The caliper sends 0 for a measure it did not take and for a GPS datum
    // without a fix; the CSV leaves a tree's 0 empty. A batch's or lot's
    // typed 0 is a value there, and stays one.
    if (*number == 0 && (column.level == FieldLevel::Tree || field.kind == FieldKind::Gps))
        return {};
    // A non-whole number in an Integer column is null rather than truncated; for example, a
    // satellite count of 7.5 gives null.
    if (column.type == MapType::Integer)
        return IsWhole(*number) ? MapValue(qint64(*number)) : MapValue();
    return *number;
}

std::optional<MapPlace> MapData::ownPlace(FieldLevel level, const QStringList& values) const
{
    std::optional<double> latitude;
    std::optional<double> longitude;
    bool latitudeSeen = false;
    bool longitudeSeen = false;
    const std::vector<TransferField>& fields = records_.fields(level);
    // Only the first latitude and the first longitude field are read. If the first latitude is
    // empty or not a number, later latitude fields are not tried and the record has no place of
    // its own.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!IsPosition(fields[i]))
            continue;
        const bool isLatitude = fields[i].gpsKind == int(GpsKind::Latitude);
        bool& seen = isLatitude ? latitudeSeen : longitudeSeen;
        if (seen)
            continue;  // the first of each kind
        seen = true;
        (isLatitude ? latitude : longitude) = Degrees(values, i, GpsKind(fields[i].gpsKind), hemispheres_);
    }
    if (!latitude || !longitude)
        return std::nullopt;
    // MapPlace takes longitude before latitude.
    return MapPlace{*longitude, *latitude, level};
}

std::optional<MapPlace> MapData::place(FieldLevel level, std::size_t index) const
{
    switch (level) {
    case FieldLevel::Batch: return batchPlaces_[index];
    case FieldLevel::Lot: return lotPlaces_[index];
    case FieldLevel::Tree: break;
    }
    // Tree places are not cached; each call re-reads the tree's fix.
    const TransferTree& tree = records_.trees[index];
    if (std::optional<MapPlace> own = ownPlace(FieldLevel::Tree, tree.values))
        return own;
    // A tree with a lot takes the lot's place, which already includes that lot's batch fallback,
    // and never tries its own batch index. Only a tree without a lot uses its batch directly.
    if (tree.lot >= 0)
        return lotPlaces_[std::size_t(tree.lot)];
    return tree.batch >= 0 ? batchPlaces_[std::size_t(tree.batch)] : std::nullopt;
}

std::vector<MapValue> MapData::keyValues(FieldLevel level, std::size_t index,
                                         const std::optional<MapPlace>& place) const
{
    // Indexes are stored zero-based and written one-based, and a negative index (no parent)
    // becomes null: batch index 0 gives batch_id 1.
    const auto id = [](int at) { return at >= 0 ? MapValue(qint64(at) + 1) : MapValue(); };
    // of is the level whose fix the place is, so a tree placed by its lot's batch gets "batch".
    const MapValue of = place ? MapValue(LevelName(place->of)) : MapValue();
    switch (level) {
    case FieldLevel::Batch: return {id(int(index)), qint64(records_.batches[index].line), of};
    case FieldLevel::Lot: {
        const TransferLot& lot = records_.lots[index];
        return {id(int(index)), id(lot.batch), qint64(lot.line), of};
    }
    case FieldLevel::Tree: break;
    }
    const TransferTree& tree = records_.trees[index];
    return {id(tree.batch), id(tree.lot), qint64(tree.number), qint64(tree.line), of};
}

bool MapData::anyPlace() const
{
    const auto placed = [](const std::optional<MapPlace>& place) { return place.has_value(); };
    // Batch and lot places are cached and checked first. Trees are computed one by one, stopping
    // at the first that has a place.
    if (std::any_of(batchPlaces_.begin(), batchPlaces_.end(), placed)
        || std::any_of(lotPlaces_.begin(), lotPlaces_.end(), placed))
        return true;
    for (std::size_t i = 0; i < records_.trees.size(); ++i)
        if (place(FieldLevel::Tree, i))
            return true;
    return false;
}

}  // namespace caliprog
