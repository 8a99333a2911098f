#pragma once

#include "app/Result.h"
#include "app/SaveProgress.h"
#include "transfer/TransferOutputs.h"
#include "transfer/TransferRecords.h"

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace caliprog {

class MapData;

// The map files of received data: a GeoPackage (layers batches, lots and
// trees) or a GeoJSON FeatureCollection of the trees with their lot's and
// batch's values, both in WGS 84.
enum class MapFormat { GeoPackage, GeoJson };

struct MapTarget {
    MapFormat format = MapFormat::GeoPackage;
    QString path;
};

// A .geojson or .json name is GeoJSON; anything else a GeoPackage.
MapFormat MapFormatOfPath(const QString& path);

// Why no map was made, or one of them not saved.
struct MapFailure {
    enum Kind {
        Refused,      // refused: the transfer is refused as the table outputs refuse it
        NoPositions,  // no batch, lot or tree has a latitude and longitude to place it by
        NotSaved,     // save: the file could not be written (or the save was cancelled)
    };
    Kind kind = NotSaved;
    TransferFailure refused;
    SaveFailure save;
};

// Why no map can be made of the transfer (refused, or without a position);
// nothing when one can.
std::optional<MapFailure> MapRefusal(QByteArrayView transfer, int languageBase);

// Reads the transfer and writes every target through the safe save. A
// refused transfer, or one without any position, writes nothing. The
// targets are written in order; the first that fails ends the export.
Result<void, MapFailure> ExportMap(QByteArrayView transfer, int languageBase, const Hemispheres& hemispheres,
                                   const std::vector<MapTarget>& targets, SaveProgress& progress);

// The writers, each putting a complete file in place or none.
Result<void, SaveFailure> WriteGeoPackage(const MapData& data, const QString& path, SaveProgress& progress);
Result<void, SaveFailure> WriteGeoJson(const MapData& data, const QString& path, SaveProgress& progress);

}  // namespace caliprog
