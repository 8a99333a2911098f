// The layers batches, lots and trees of a GeoPackage (WGS 84, EPSG:4326),
// written with GDAL into a file beside the target and put in its place only
// when GDAL has closed it without an error.
#include "geo/MapData.h"
#include "geo/MapExport.h"

#include "app/SafeSave.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <mutex>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

#include <cpl_error.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

namespace caliprog {

namespace {

// The first failure GDAL reports while it is pushed, on this thread; GDAL
// then prints nothing itself.
class GdalErrors {
public:
    GdalErrors() { CPLPushErrorHandlerEx(&GdalErrors::Keep, this); }
    ~GdalErrors() { CPLPopErrorHandler(); }
    GdalErrors(const GdalErrors&) = delete;
    GdalErrors& operator=(const GdalErrors&) = delete;

    bool any() const { return failed_; }
    const QString& first() const { return first_; }

private:
    static void CPL_STDCALL Keep(CPLErr level, CPLErrorNum, const char* message)
    {
        auto* self = static_cast<GdalErrors*>(CPLGetErrorHandlerUserData());
        if (level < CE_Failure || self->failed_)
            return;
        self->failed_ = true;
        self->first_ = QString::fromUtf8(message);
    }

    bool failed_ = false;
    QString first_;
};

OGRFieldType FieldType(MapType type)
{
    switch (type) {
    case MapType::Integer: return OFTInteger64;
    case MapType::Real: return OFTReal;
    case MapType::Date: return OFTDate;
    case MapType::String: break;
    }
    return OFTString;
}

void SetField(OGRFeatureH feature, int index, const MapValue& value)
{
    if (const auto* integer = std::get_if<qint64>(&value))
        OGR_F_SetFieldInteger64(feature, index, *integer);
    else if (const auto* real = std::get_if<double>(&value))
        OGR_F_SetFieldDouble(feature, index, *real);
    else if (const auto* text = std::get_if<QString>(&value))
        OGR_F_SetFieldString(feature, index, text->toUtf8().constData());
    else if (const auto* date = std::get_if<QDate>(&value))
        OGR_F_SetFieldDateTime(feature, index, date->year(), date->month(), date->day(), 0, 0, 0, 0);
    else
        OGR_F_SetFieldNull(feature, index);
}

const char* LayerName(FieldLevel level)
{
    switch (level) {
    case FieldLevel::Batch: return "batches";
    case FieldLevel::Lot: return "lots";
    case FieldLevel::Tree: break;
    }
    return "trees";
}

std::size_t RecordCount(const TransferRecords& records, FieldLevel level)
{
    switch (level) {
    case FieldLevel::Batch: return records.batches.size();
    case FieldLevel::Lot: return records.lots.size();
    case FieldLevel::Tree: break;
    }
    return records.trees.size();
}

const QStringList& RecordValues(const TransferRecords& records, FieldLevel level, std::size_t index)
{
    switch (level) {
    case FieldLevel::Batch: return records.batches[index].values;
    case FieldLevel::Lot: return records.lots[index].values;
    case FieldLevel::Tree: break;
    }
    return records.trees[index].values;
}

// Counts the features written over all layers, for the progress.
struct Written {
    qint64 done = 0;
    qint64 total = 0;
};

// One layer, in one transaction; false when GDAL failed or the save is to stop.
bool WriteLayer(GDALDatasetH dataset, OGRSpatialReferenceH wgs84, const MapData& data, FieldLevel level,
                Written& written, SaveProgress& progress)
{
    const char* options[] = {"FID=fid", "GEOMETRY_NAME=geom", nullptr};
    OGRLayerH layer =
        GDALDatasetCreateLayer(dataset, LayerName(level), wgs84, wkbPoint, const_cast<char**>(options));
    if (!layer)
        return false;
    const QStringList keys = MapKeyNames(level);
    const std::vector<MapColumn>& columns = data.columns(level);
    const auto addField = [layer](const QString& name, MapType type) {
        OGRFieldDefnH field = OGR_Fld_Create(name.toUtf8().constData(), FieldType(type));
        const bool added = OGR_L_CreateField(layer, field, TRUE) == OGRERR_NONE;
        OGR_Fld_Destroy(field);
        return added;
    };
    for (const QString& key : keys)
        if (!addField(key, MapKeyType(key)))
            return false;
    for (const MapColumn& column : columns)
        if (!addField(column.name, column.type))
            return false;

    if (GDALDatasetStartTransaction(dataset, FALSE) != OGRERR_NONE)
        return false;
    const TransferRecords& records = data.records();
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    const std::size_t count = RecordCount(records, level);
    bool ok = true;
    for (std::size_t i = 0; ok && i < count; ++i) {
        OGRFeatureH feature = OGR_F_Create(definition);
        OGR_F_SetFID(feature, GIntBig(i) + 1);
        const std::optional<MapPlace> place = data.place(level, i);
        if (place) {
            OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
            OGR_G_SetPoint_2D(point, 0, place->longitude, place->latitude);
            OGR_F_SetGeometryDirectly(feature, point);
        }
        int index = 0;
        for (const MapValue& value : data.keyValues(level, i, place))
            SetField(feature, index++, value);
        const QStringList& values = RecordValues(records, level, i);
        for (const MapColumn& column : columns)
            SetField(feature, index++, data.value(column, values));
        ok = OGR_L_CreateFeature(layer, feature) == OGRERR_NONE;
        OGR_F_Destroy(feature);
        if (++written.done % 4096 == 0) {
            progress.report(written.done, written.total);
            ok = ok && !progress.cancelled();
        }
    }
    if (!ok) {
        GDALDatasetRollbackTransaction(dataset);
        return false;
    }
    return GDALDatasetCommitTransaction(dataset) == OGRERR_NONE;
}

constexpr const char* kBuiltSuffixes[] = {"", "-journal", "-wal", "-shm"};

// What SQLite may leave beside a database it did not close.
void RemoveBuilt(const QString& built)
{
    for (const char* suffix : kBuiltSuffixes)
        QFile::remove(built + QLatin1String(suffix));
}

bool ProcessRunning(qint64 pid)
{
#ifdef Q_OS_UNIX
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
#else
    Q_UNUSED(pid);
    return true;  // unknown: such files are cleared by their age alone
#endif
}

// The name a file is built under beside target, before it takes the
// target's place: hidden, and naming the process that builds it.
QString BuiltPattern(const QFileInfo& target)
{
    return QStringLiteral(".%1-%2-XXXXXX.gpkg").arg(target.fileName()).arg(QCoreApplication::applicationPid());
}

// Files an export of the same target left when it was killed before it
// could remove them: its process is gone, or (a name of an older build,
// without the process) they have not been touched for an hour.
void RemoveStaleBuilt(const QFileInfo& target)
{
    const QDir folder = target.absoluteDir();
    const QString prefix = QLatin1Char('.') + target.fileName() + QLatin1Char('-');
    static const QRegularExpression rest(
        QStringLiteral("^(?:(\\d+)-)?[A-Za-z0-9]{6}\\.gpkg(?:-journal|-wal|-shm)?$"));
    const QDateTime anHourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // Every hidden file of the folder, matched here: a wildcard would take
    // the target's own [ or * for one.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!name.startsWith(prefix))
            continue;
        const QRegularExpressionMatch match = rest.match(QStringView(name).mid(prefix.size()));
        if (!match.hasMatch())
            continue;
        const QFileInfo file(folder.filePath(name));
        const bool stale = match.hasCaptured(1) ? !ProcessRunning(match.captured(1).toLongLong())
                                                : file.lastModified().toUTC() < anHourAgo;
        if (stale)
            QFile::remove(file.filePath());
    }
}

}  // namespace

Result<void, SaveFailure> WriteGeoPackage(const MapData& data, const QString& path, SaveProgress& progress)
{
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
    // Through a link, as QSaveFile writes: the file it names is replaced.
    const QFileInfo named(path);
    const QFileInfo target(named.isSymLink() ? named.symLinkTarget() : path);
    if (!target.absoluteDir().exists())
        return FailureOfWrite(path);
    RemoveStaleBuilt(target);
    QString built;
    {
        // A free name beside the target: GDAL makes the file itself.
        QTemporaryFile name(target.absoluteDir().filePath(BuiltPattern(target)));
        if (!name.open())
            return FailureOfWrite(path, name.errorString());
        built = name.fileName();
    }

    GdalErrors errors;
    GDALDriverH driver = GDALGetDriverByName("GPKG");
    GDALDatasetH dataset =
        driver ? GDALCreate(driver, QFile::encodeName(built).constData(), 0, 0, 0, GDT_Unknown, nullptr) : nullptr;
    bool ok = dataset != nullptr;
    if (ok) {
        OGRSpatialReferenceH wgs84 = OSRNewSpatialReference(nullptr);
        ok = OSRImportFromEPSG(wgs84, 4326) == OGRERR_NONE;
        OSRSetAxisMappingStrategy(wgs84, OAMS_TRADITIONAL_GIS_ORDER);  // x longitude, y latitude
        const TransferRecords& records = data.records();
        Written written{0, qint64(records.batches.size() + records.lots.size() + records.trees.size())};
        for (const FieldLevel level : {FieldLevel::Batch, FieldLevel::Lot, FieldLevel::Tree})
            ok = ok && WriteLayer(dataset, wgs84, data, level, written, progress);
        OSRRelease(wgs84);
        GDALClose(dataset);  // reports a failure of its last writes through the handler only
    }
    if (ok && !errors.any() && !progress.cancelled() && PutBuiltFileInPlace(built, target.absoluteFilePath()))
        return {};
    RemoveBuilt(built);
    if (progress.cancelled())
        return FailureOfSave(path, progress);
    return FailureOfWrite(path, errors.first());
}

}  // namespace caliprog
