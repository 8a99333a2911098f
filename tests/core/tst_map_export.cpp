#include "TestSupport.h"
#include "app/Language.h"
#include "app/MemorySettingsStore.h"
#include "geo/MapData.h"
#include "geo/MapExport.h"
#include "geo/MapSettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace caliprog;

namespace {

// tests/data/geo/plots.trf: batch 1 placed, batch 2 without a fix; lot 1
// without a fix of its own, lot 2 with one, lot 3 under batch 2; tree 1 with
// its own fix, tree 2 with a fix of 0, tree 3 without GPS values, tree 4
// with 70 minutes of latitude.
TransferRecords Plots()
{
    auto read = ReadTransferRecords(test::ReadAll(test::TestDataFile("geo/plots.trf")), kEnglish);
    if (!read)
        qFatal("plots.trf is refused");
    return std::move(read).value();
}

QStringList Names(const std::vector<MapColumn>& columns)
{
    QStringList names;
    for (const MapColumn& column : columns)
        names << column.name;
    return names;
}

const MapColumn& Column(const MapData& data, FieldLevel level, const QString& name)
{
    for (const MapColumn& column : data.columns(level))
        if (column.name == name)
            return column;
    qFatal("no column %s", qPrintable(name));
}

bool Near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

}  // namespace

class MapExportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetLanguageBase(kEnglish); }

    void namesUniqueOverLevelsAndKeys()
    {
        const TransferRecords records = Plots();
        const MapData data(records, {});
        // A layer keeps its fields' names, told apart within it whatever the
        // case; joined over the levels (the GeoJSON) they are told apart there.
        QCOMPARE(Names(data.columns(FieldLevel::Batch)), QStringList({"Plot", "Date", "Latitude", "Longitude"}));
        QCOMPARE(Names(data.columns(FieldLevel::Lot)),
                 QStringList({"Lot", "Date", "Latitude", "Longitude", "lot_field_5"}));
        QCOMPARE(Names(data.columns(FieldLevel::Tree)),
                 QStringList({"Species", "Diameter", "Height", "Tree", "Latitude", "Longitude", "UTC time",
                              "Satellites"}));
        QStringList joined;
        for (const MapColumn& column : data.columns(FieldLevel::Lot))
            joined << column.joinedName;
        QCOMPARE(joined, QStringList({"Lot", "Date_2", "Latitude_2", "Longitude_2", "lot_field_5"}));
        joined.clear();
        for (const MapColumn& column : data.columns(FieldLevel::Tree))
            joined << column.joinedName;
        QCOMPARE(joined, QStringList({"Species", "Diameter", "Height", "Tree", "Latitude_3", "Longitude_3", "UTC time",
                                      "Satellites"}));
    }

    void typesAndValues_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("expected");  // invalid: null
        const auto tree = int(FieldLevel::Tree);
        const QVariant null;
        QTest::newRow("choice as its entry") << tree << "Species" << 0 << int(MapType::String) << QVariant("Spruce");
        QTest::newRow("whole numbers: integer") << tree << "Diameter" << 0 << int(MapType::Integer) << QVariant(245);
        QTest::newRow("not a number: null") << tree << "Diameter" << 1 << int(MapType::Integer) << null;
        QTest::newRow("missing: null") << tree << "Height" << 2 << int(MapType::Real) << null;
        QTest::newRow("decimals: real") << tree << "Height" << 0 << int(MapType::Real) << QVariant(21.5);
        QTest::newRow("no decimals, one value not whole: real") << tree << "Tree" << 1 << int(MapType::Real)
                                                                 << QVariant(2.5);
        QTest::newRow("latitude in degrees") << tree << "Latitude" << 0 << int(MapType::Real)
                                             << QVariant(60 + 13.0 / 60);
        QTest::newRow("latitude 0: null, not 0") << tree << "Latitude" << 1 << int(MapType::Real) << null;
        QTest::newRow("latitude of 70 minutes: null") << tree << "Latitude" << 3 << int(MapType::Real) << null;
        QTest::newRow("UTC time hhmmss") << tree << "UTC time" << 0 << int(MapType::String) << QVariant("12:34:56");
        QTest::newRow("UTC time with colons") << tree << "UTC time" << 1 << int(MapType::String)
                                              << QVariant("12:34:56");
        QTest::newRow("UTC time that is none") << tree << "UTC time" << 3 << int(MapType::String) << null;
        QTest::newRow("satellites") << tree << "Satellites" << 0 << int(MapType::Integer) << QVariant(7);
        QTest::newRow("date") << int(FieldLevel::Lot) << "Date" << 1 << int(MapType::Date)
                              << QVariant(QDate(2024, 2, 2));
        QTest::newRow("empty text: null") << int(FieldLevel::Lot) << "lot_field_5" << 1 << int(MapType::String) << null;
        QTest::newRow("text") << int(FieldLevel::Lot) << "lot_field_5" << 2 << int(MapType::String) << QVariant("Dry");
    }

    void typesAndValues()
    {
        QFETCH(int, level);
        QFETCH(QString, name);
        QFETCH(int, record);
        QFETCH(int, type);
        QFETCH(QVariant, expected);
        const TransferRecords records = Plots();
        const MapData data(records, {});
        const MapColumn& column = Column(data, FieldLevel(level), name);
        QCOMPARE(int(column.type), type);
        const QStringList& values = FieldLevel(level) == FieldLevel::Lot ? records.lots[record].values
                                                                         : records.trees[record].values;
        const MapValue value = data.value(column, values);
        if (!expected.isValid())
            QVERIFY(std::holds_alternative<std::monostate>(value));
        else if (const auto* integer = std::get_if<qint64>(&value))
            QCOMPARE(*integer, expected.toLongLong());
        else if (const auto* real = std::get_if<double>(&value))
            QVERIFY2(Near(*real, expected.toDouble()), qPrintable(QString::number(*real)));
        else if (const auto* text = std::get_if<QString>(&value))
            QCOMPARE(*text, expected.toString());
        else if (const auto* date = std::get_if<QDate>(&value))
            QCOMPARE(*date, expected.toDate());
        else
            QFAIL("null where a value was expected");
    }

    void placesFallToTheLevelAbove_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("of");  // empty: no place
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("latitude");
        const int batch = int(FieldLevel::Batch), lot = int(FieldLevel::Lot), tree = int(FieldLevel::Tree);
        QTest::newRow("batch with a fix") << batch << 0 << "batch" << 24.5 << 60.205;
        QTest::newRow("batch without") << batch << 1 << "" << 0.0 << 0.0;
        QTest::newRow("lot of 0: its batch's") << lot << 0 << "batch" << 24.5 << 60.205;
        QTest::newRow("lot with a fix") << lot << 1 << "lot" << 25.0 << 61.0;
        QTest::newRow("lot and batch without") << lot << 2 << "" << 0.0 << 0.0;
        QTest::newRow("tree with a fix") << tree << 0 << "tree" << 24.525 << 60 + 13.0 / 60;
        QTest::newRow("tree of 0: its lot's, there its batch's") << tree << 1 << "batch" << 24.5 << 60.205;
        QTest::newRow("tree without GPS values: its lot's") << tree << 2 << "lot" << 25.0 << 61.0;
        QTest::newRow("impossible fix, nothing above: none") << tree << 3 << "" << 0.0 << 0.0;
    }

    void placesFallToTheLevelAbove()
    {
        QFETCH(int, level);
        QFETCH(int, record);
        QFETCH(QString, of);
        QFETCH(double, longitude);
        QFETCH(double, latitude);
        const TransferRecords records = Plots();
        const std::optional<MapPlace> place = MapData(records, {}).place(FieldLevel(level), std::size_t(record));
        QCOMPARE(place.has_value(), !of.isEmpty());
        if (!place)
            return;
        QCOMPARE(LevelName(place->of), of);
        QVERIFY2(Near(place->longitude, longitude) && Near(place->latitude, latitude),
                 qPrintable(QString("%1 %2").arg(place->longitude).arg(place->latitude)));
    }

    void hemispheresSignThePlacesAndAttributes()
    {
        QTemporaryDir dir;
        MemorySettingsStore store;
        QCOMPARE(StoredHemispheres(store).north, true);
        QCOMPARE(StoredHemispheres(store).east, true);
        StoreHemispheres(store, Hemispheres{false, false});
        const Hemispheres southWest = StoredHemispheres(store);
        QVERIFY(!southWest.north && !southWest.east);

        const TransferRecords records = Plots();
        const MapData data(records, southWest);
        const std::optional<MapPlace> place = data.place(FieldLevel::Tree, 0);
        QVERIFY(place && Near(place->longitude, -24.525) && Near(place->latitude, -(60 + 13.0 / 60)));
        const MapValue latitude = data.value(Column(data, FieldLevel::Tree, "Latitude"), records.trees[0].values);
        QVERIFY(Near(std::get<double>(latitude), -(60 + 13.0 / 60)));
    }

    void keysJoinTheLayers()
    {
        const TransferRecords records = Plots();
        const MapData data(records, {});
        QCOMPARE(MapKeyNames(FieldLevel::Tree), QStringList({"batch_id", "lot_id", "tree_in_lot", "line", "position_of"}));
        const std::vector<MapValue> keys = data.keyValues(FieldLevel::Tree, 2, data.place(FieldLevel::Tree, 2));
        QCOMPARE(std::get<qint64>(keys[0]), 1);
        QCOMPARE(std::get<qint64>(keys[1]), 2);
        QCOMPARE(std::get<qint64>(keys[2]), 1);   // the first tree of lot 2
        QCOMPARE(std::get<qint64>(keys[3]), 24);  // its line in the transfer
        QCOMPARE(std::get<QString>(keys[4]), QString("lot"));
        const std::vector<MapValue> lotKeys = data.keyValues(FieldLevel::Lot, 2, std::nullopt);
        QCOMPARE(std::get<qint64>(lotKeys[1]), 2);  // lot 3 lies in batch 2
        QVERIFY(std::holds_alternative<std::monostate>(lotKeys[3]));
    }

    // Nothing is written for a transfer without positions or a refused one;
    // a cancelled save leaves the earlier file as it was and nothing beside.
    void nothingInPlaceOfWhatTheUserHad()
    {
        QTemporaryDir dir;
        const QByteArray plots = test::ReadAll(test::TestDataFile("geo/plots.trf"));
        const QString gpkg = dir.filePath("plots.gpkg");
        const QString geojson = dir.filePath("plots.geojson");
        SaveProgress plain;
        const std::vector<MapTarget> both{{MapFormat::GeoPackage, gpkg}, {MapFormat::GeoJson, geojson}};

        const QByteArray withoutPositions = test::ReadAll(test::TestDataFile("transfer/example.trf"));
        auto exported = ExportMap(withoutPositions, kEnglish, {}, both, plain);
        QVERIFY(!exported);
        QCOMPARE(exported.failure().kind, MapFailure::NoPositions);
        exported = ExportMap("V,1.9.0\r\nM,D,0\r\n", kEnglish, {}, both, plain);
        QVERIFY(!exported);
        QCOMPARE(exported.failure().kind, MapFailure::Refused);
        QCOMPARE(exported.failure().refused.kind, TransferFailure::VersionMismatch);
        QVERIFY(QDir(dir.path()).isEmpty());

        test::WriteAll(gpkg, "earlier");
        test::WriteAll(geojson, "earlier");
        for (const MapTarget& target : both) {
            SaveProgress cancelled;
            cancelled.cancel();
            exported = ExportMap(plots, kEnglish, {}, {target}, cancelled);
            QVERIFY(!exported);
            QCOMPARE(exported.failure().save.kind, SaveFailure::Cancelled);
            QCOMPARE(test::ReadAll(target.path), QByteArray("earlier"));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        QVERIFY(ExportMap(plots, kEnglish, {}, both, plain));
        QVERIFY(test::ReadAll(gpkg).startsWith("SQLite format 3"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        exported = ExportMap(plots, kEnglish, {}, {{MapFormat::GeoPackage, dir.filePath("no/such/plots.gpkg")}}, plain);
        QVERIFY(!exported);
        QCOMPARE(exported.failure().save.kind, SaveFailure::FolderMissing);
    }
};

QTEST_GUILESS_MAIN(MapExportTest)
#include "tst_map_export.moc"
