#pragma once

#include "transfer/TransferRecords.h"

#include <QDate>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace caliprog {

// The type of a map attribute, as GIS tools take it.
enum class MapType { Integer, Real, String, Date };

// An attribute's value; std::monostate is null.
using MapValue = std::variant<std::monostate, qint64, double, QString, QDate>;

// An attribute made of one field of the transfer.
struct MapColumn {
    QString name;        // unique among its layer's attributes and keys, whatever the case
    QString joinedName;  // unique among every level's too: a tree joined with its lot and batch
    MapType type = MapType::String;
    FieldLevel level = FieldLevel::Tree;
    std::size_t field = 0;  // the field's index in its level
};

// The keys the layers join by, and whose position a point is.
namespace MapKey {
inline const QString kBatchId = QStringLiteral("batch_id");
inline const QString kLotId = QStringLiteral("lot_id");
inline const QString kTree = QStringLiteral("tree_in_lot");
inline const QString kLine = QStringLiteral("line");
inline const QString kPositionOf = QStringLiteral("position_of");
}  // namespace MapKey

// The keys of a level's layer, before its fields: its own id (batch_id,
// lot_id), the ids of the records above it, a tree's number in its lot, the
// transfer's line and position_of. All are integers but position_of.
QStringList MapKeyNames(FieldLevel level);
MapType MapKeyType(const QString& name);

// Where a record lies, in WGS 84 decimal degrees, and whose fix it is.
struct MapPlace {
    double longitude = 0;
    double latitude = 0;
    FieldLevel of = FieldLevel::Tree;
};

// "batch", "lot" or "tree": the value of position_of.
QString LevelName(FieldLevel level);

// A transfer's records as map features: the attributes of each level with
// their types and values, and the place of each record.
class MapData {
public:
    MapData(const TransferRecords& records, const Hemispheres& hemispheres);

    const TransferRecords& records() const { return records_; }
    const std::vector<MapColumn>& columns(FieldLevel level) const;
    // Null where the value is missing, or not what its field holds.
    MapValue value(const MapColumn& column, const QStringList& values) const;

    // A record's own fix (the first latitude and the first longitude field
    // of its level), else the place of the lot or batch it belongs to.
    std::optional<MapPlace> place(FieldLevel level, std::size_t index) const;
    // The values of MapKeyNames(level) for a record that lies at place.
    std::vector<MapValue> keyValues(FieldLevel level, std::size_t index, const std::optional<MapPlace>& place) const;

    // Whether any record has a place at all.
    bool anyPlace() const;

private:
    std::optional<MapPlace> ownPlace(FieldLevel level, const QStringList& values) const;

    const TransferRecords& records_;
    Hemispheres hemispheres_;
    std::vector<MapColumn> columns_[3];
    std::vector<std::optional<MapPlace>> batchPlaces_;
    std::vector<std::optional<MapPlace>> lotPlaces_;
};

}  // namespace caliprog
