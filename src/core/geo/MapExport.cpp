/*
 * Checks a received transfer and exports it as map files. MapRefusal and ExportMap both parse the
 * transfer and require at least one placed record. ExportMap then checks every target before
 * writing any, and writes them in order through the format's writer. It stops at the first failure
 * and leaves earlier files in place.
 */
#include "geo/MapExport.h"

#include "geo/MapData.h"

#include <QFileInfo>

namespace caliprog {

MapFormat MapFormatOfPath(const QString& path)
{
    // The suffix is compared lower-cased, so "Trees.GeoJSON" is GeoJSON; a path with no suffix is
    // a GeoPackage.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("geojson") || suffix == QLatin1String("json") ? MapFormat::GeoJson
                                                                                  : MapFormat::GeoPackage;
}

namespace {

MapFailure Refused(const TransferFailure& failure)
{
    return MapFailure{MapFailure::Refused, failure, {}};
}

MapFailure NoPositions()
{
    return MapFailure{MapFailure::NoPositions, {}, {}};
}

// A device, a pipe or a folder of the target's name would be replaced by a
// file when the finished map is renamed over it.
std::optional<MapFailure> UnfitTarget(const std::vector<MapTarget>& targets)
{
    for (const MapTarget& target : targets) {
        const QFileInfo info(target.path);
        // A symbolic link is judged by what it points to; a path that does not exist yet is fit.
        const QFileInfo file(info.isSymLink() ? info.symLinkTarget() : target.path);
        if (file.exists() && !file.isFile())
            return MapFailure{MapFailure::NotSaved, {},
                              FailureOfWrite(target.path, QStringLiteral("It is not a file."))};
    }
    return std::nullopt;
}

}  // namespace

std::optional<MapFailure> MapRefusal(QByteArrayView transfer, int languageBase)
{
    const Result<TransferRecords, TransferFailure> records = ReadTransferRecords(transfer, languageBase);
    if (!records)
        return Refused(records.failure());
    // The hemispheres do not change whether a record has a place.
    if (!MapData(*records, Hemispheres{}).anyPlace())
        return NoPositions();
    return std::nullopt;
}

Result<void, MapFailure> ExportMap(QByteArrayView transfer, int languageBase, const Hemispheres& hemispheres,
                                   const std::vector<MapTarget>& targets, SaveProgress& progress)
{
    const Result<TransferRecords, TransferFailure> records = ReadTransferRecords(transfer, languageBase);
    if (!records)
        return Refused(records.failure());
    const MapData data(*records, hemispheres);
    if (!data.anyPlace())
        return NoPositions();
    // Targets are checked after the position check and before the first write, so an unfit second
    // target leaves the first unwritten too.
    if (std::optional<MapFailure> unfit = UnfitTarget(targets))
        return *unfit;
    for (const MapTarget& target : targets) {
        const Result<void, SaveFailure> saved = target.format == MapFormat::GeoJson
                                                    ? WriteGeoJson(data, target.path, progress)
                                                    : WriteGeoPackage(data, target.path, progress);
        if (!saved)
            return MapFailure{MapFailure::NotSaved, {}, saved.failure()};
    }
    return {};
}

}  // namespace caliprog
