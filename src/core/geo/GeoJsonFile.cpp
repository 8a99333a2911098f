// The trees as one GeoJSON FeatureCollection (RFC 7946): longitude before
// latitude, WGS 84 without a crs member. Written by hand, feature by
// feature, so that the properties keep the order of the fields.
#include "geo/MapData.h"
#include "geo/MapExport.h"

#include "app/SafeSave.h"

#include <QSaveFile>

namespace caliprog {

namespace {

void AppendString(QByteArray& out, const QString& text)
{
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += QByteArrayLiteral("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

void AppendNumber(QByteArray& out, double number)
{
    // The shortest form that reads back as the same double.
    out += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
}

void AppendValue(QByteArray& out, const MapValue& value)
{
    // Dates are written as ISO strings such as "2020-01-31". Any other alternative is written as
    // null.
    if (const auto* integer = std::get_if<qint64>(&value))
        out += QByteArray::number(*integer);
    else if (const auto* real = std::get_if<double>(&value))
        AppendNumber(out, *real);
    else if (const auto* text = std::get_if<QString>(&value))
        AppendString(out, *text);
    else if (const auto* date = std::get_if<QDate>(&value))
        AppendString(out, date->toString(Qt::ISODate));
    else
        out += "null";
}

void AppendProperty(QByteArray& out, const QString& name, const MapValue& value)
{
    // No comma straight after the opening brace, so only the first property of an object goes
    // without one.
    if (!out.endsWith('{'))
        out += ',';
    AppendString(out, name);
    out += ':';
    AppendValue(out, value);
}

void AppendColumns(QByteArray& out, const MapData& data, FieldLevel level, const QStringList* values)
{
    for (const MapColumn& column : data.columns(level))
        AppendProperty(out, column.joinedName, values ? data.value(column, *values) : MapValue());
}

}  // namespace

Result<void, SaveFailure> WriteGeoJson(const MapData& data, const QString& path, SaveProgress& progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FailureOfWrite(path, file.errorString());
    const TransferRecords& records = data.records();
    const QStringList keys = MapKeyNames(FieldLevel::Tree);
    QByteArray out = "{\"type\":\"FeatureCollection\",\"features\":[";
    bool written = true;
    // The loop stops after a failed flush or a cancel.
    for (std::size_t i = 0; written && i < records.trees.size(); ++i) {
        const TransferTree& tree = records.trees[i];
        const std::optional<MapPlace> place = data.place(FieldLevel::Tree, i);
        // The first feature follows "[" without a comma.
        out += i == 0 ? "\n" : ",\n";
        out += "{\"type\":\"Feature\",\"geometry\":";
        if (place) {
            out += "{\"type\":\"Point\",\"coordinates\":[";
            AppendNumber(out, place->longitude);
            out += ',';
            AppendNumber(out, place->latitude);
            out += "]}";
        } else {
            out += "null";
        }
        out += ",\"properties\":{";
        const std::vector<MapValue> keyValues = data.keyValues(FieldLevel::Tree, i, place);
        for (qsizetype k = 0; k < keys.size(); ++k)
            AppendProperty(out, keys[k], keyValues[std::size_t(k)]);
        // Joined as the flat outputs join them: the batch and lot before the tree.
        AppendColumns(out, data, FieldLevel::Batch,
                      tree.batch >= 0 ? &records.batches[std::size_t(tree.batch)].values : nullptr);
        AppendColumns(out, data, FieldLevel::Lot, tree.lot >= 0 ? &records.lots[std::size_t(tree.lot)].values : nullptr);
        AppendColumns(out, data, FieldLevel::Tree, &tree.values);
        out += "}}";
        // The buffer is written once it reaches 65536 bytes, and progress is reported only at
        // these writes.
        if (out.size() >= (1 << 16)) {
            written = file.write(out) == out.size() && !progress.cancelled();
            out.clear();
            progress.report(qint64(i) + 1, qint64(records.trees.size()));
        }
    }
    out += "\n]}\n";
    // Only if every write and the checked commit succeed does the file take its place. Otherwise
    // cancelWriting discards the temporary file and leaves the target as it was.
    if (written && file.write(out) == out.size()
        && CommitChecked(file, [&progress] { return !progress.cancelled(); }))
        return {};
    file.cancelWriting();
    return FailureOfSave(path, progress);
}

}  // namespace caliprog
