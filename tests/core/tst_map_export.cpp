/*
 * Tests the map export, built from transfer records by MapData. MapData gives each level (batch,
 * lot, tree) its columns with types and joined names, turns raw values into typed values or null,
 * finds a record's place (falling back from tree to lot to batch), signs coordinates by
 * hemisphere, and gives the key values that join the layers. ExportMap writes GeoPackage and
 * GeoJSON targets and must leave earlier files as they were when it fails or is cancelled,
 * clearing only stale scratch files.
 */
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
// its own fix, tree 2 with a fix of 0 and 0 satellites, tree 3 without GPS
// values, tree 4 with 70 minutes of latitude.
TransferRecords Plots()
{
    // Nearly every test needs this file, so a refusal ends the run at once.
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

// Returns a reference, so a missing name cannot be returned as empty; qFatal ends the run and
// names the column.
const MapColumn& Column(const MapData& data, FieldLevel level, const QString& name)
{
    for (const MapColumn& column : data.columns(level))
        if (column.name == name)
            return column;
    qFatal("no column %s", qPrintable(name));
}

bool Near(double a, double b)
{
    // Coordinates such as 60 + 13/60 are not exact in binary, so reals are compared within 1e-9.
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
        // {} gives the default hemispheres, under which coordinates stay positive (see
        // hemispheresSignThePlacesAndAttributes).
        const MapData data(records, {});
        // A layer keeps its fields' names, told apart within it whatever the
        // case; joined over the levels (the GeoJSON) they are told apart there.
        QCOMPARE(Names(data.columns(FieldLevel::Batch)), QStringList({"Plot", "Date", "Latitude", "Longitude"}));
        QCOMPARE(Names(data.columns(FieldLevel::Lot)),
                 QStringList({"Lot", "Date", "Latitude", "Longitude", "lot_field_5"}));
        QCOMPARE(Names(data.columns(FieldLevel::Tree)),
                 QStringList({"Species", "Diameter", "Height", "Tree", "Latitude", "Longitude", "UTC time",
                              "Satellites"}));
        // Joined over the levels (the GeoJSON), a tree keeps its own names
        // and its lot's and batch's take their level before them.
        const auto joined = [&](FieldLevel level) {
            QStringList names;
            for (const MapColumn& column : data.columns(level))
                names << column.joinedName;
            return names;
        };
        QCOMPARE(joined(FieldLevel::Batch),
                 QStringList({"batch_Plot", "batch_Date", "batch_Latitude", "batch_Longitude"}));
        QCOMPARE(joined(FieldLevel::Lot),
                 QStringList({"lot_Lot", "lot_Date", "lot_Latitude", "lot_Longitude", "lot_field_5"}));
        QCOMPARE(joined(FieldLevel::Tree), Names(data.columns(FieldLevel::Tree)));
    }

    void joinedNamesNeverTakeATreesOwnName()
    {
        // A tree field already called lot_Species, and a key's name: the
        // tree keeps lot_Species, the lot's field is told apart by a number.
        const auto read = ReadTransferRecords(
            "V,2.5.1\r\nE,Species,0,3,0\r\nE,id,0,3,0\r\nM,lot_Species,0,3,0\r\nM,LINE,0,3,0\r\n", kEnglish);
        QVERIFY(read);
        const MapData data(*read, {});
        QCOMPARE(data.columns(FieldLevel::Tree)[0].joinedName, QStringLiteral("lot_Species"));
        QCOMPARE(data.columns(FieldLevel::Tree)[1].joinedName, QStringLiteral("LINE_2"));
        QCOMPARE(data.columns(FieldLevel::Lot)[0].joinedName, QStringLiteral("lot_Species_2"));
        QCOMPARE(data.columns(FieldLevel::Lot)[1].joinedName, QStringLiteral("lot_id_2"));
    }

    void aZeroIsNullWhereTheCsvLeavesItEmpty()
    {
        // A tree's 0 (in any form) is a measure not taken, a GPS 0 a datum
        // without a fix; a batch's typed number 0 is a value, as in the CSV.
        const auto read = ReadTransferRecords("V,2.5.1\r\nT,Stand,0,3,0\r\nT,Altitude,9,5,0\r\n"
                                              "M,Diameter,2,3,0\r\nM,Height,0,3,1\r\nM,Satellites,8,2,0\r\n"
                                              "H,0,0,0\r\nD,0,0,0,0.0,0\r\nD,0,0,245,0.5,7\r\n",
                                              kEnglish);
        QVERIFY(read);
        const MapData data(*read, {});
        const auto isNull = [](const MapValue& value) { return std::holds_alternative<std::monostate>(value); };
        const std::vector<MapColumn>& batch = data.columns(FieldLevel::Batch);
        QCOMPARE(std::get<qint64>(data.value(batch[0], read->batches[0].values)), 0);
        QVERIFY(isNull(data.value(batch[1], read->batches[0].values)));
        const std::vector<MapColumn>& tree = data.columns(FieldLevel::Tree);
        for (const MapColumn& column : tree)
            QVERIFY2(isNull(data.value(column, read->trees[0].values)), qPrintable(column.name));
        QCOMPARE(std::get<qint64>(data.value(tree[0], read->trees[1].values)), 245);
        QCOMPARE(std::get<double>(data.value(tree[1], read->trees[1].values)), 0.5);
        QCOMPARE(std::get<qint64>(data.value(tree[2], read->trees[1].values)), 7);
    }

    void typesAndValues_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("type");
        // An invalid QVariant stands for null, as the null variable below.
        QTest::addColumn<QVariant>("expected");  // invalid: null
        const auto tree = int(FieldLevel::Tree);
        const QVariant null;
        QTest::newRow("choice as its entry") << tree << "Species" << 0 << int(MapType::String) << QVariant("Spruce");
        QTest::newRow("whole numbers: integer") << tree << "Diameter" << 0 << int(MapType::Integer) << QVariant(245);
        QTest::newRow("not a number: null") << tree << "Diameter" << 1 << int(MapType::Integer) << null;
        QTest::newRow("missing: null") << tree << "Height" << 2 << int(MapType::Real) << null;
        QTest::newRow("decimals: real") << tree << "Height" << 0 << int(MapType::Real) << QVariant(21.5);
        // The Tree field has no decimals, but one record holds 2.5, so the whole column is real.
        QTest::newRow("no decimals, one value not whole: real") << tree << "Tree" << 1 << int(MapType::Real)
                                                                 << QVariant(2.5);
        // 60 degrees 13 minutes becomes 60 + 13/60, about 60.2167.
        QTest::newRow("latitude in degrees") << tree << "Latitude" << 0 << int(MapType::Real)
                                             << QVariant(60 + 13.0 / 60);
        QTest::newRow("latitude 0: null, not 0") << tree << "Latitude" << 1 << int(MapType::Real) << null;
        // 70 is not a possible minute value, so the latitude is null, not a wrong place.
        QTest::newRow("latitude of 70 minutes: null") << tree << "Latitude" << 3 << int(MapType::Real) << null;
        QTest::newRow("UTC time hhmmss") << tree << "UTC time" << 0 << int(MapType::String) << QVariant("12:34:56");
        QTest::newRow("UTC time with colons") << tree << "UTC time" << 1 << int(MapType::String)
                                              << QVariant("12:34:56");
        QTest::newRow("UTC time that is none") << tree << "UTC time" << 3 << int(MapType::String) << null;
        QTest::newRow("satellites") << tree << "Satellites" << 0 << int(MapType::Integer) << QVariant(7);
        QTest::newRow("satellites 0: null") << tree << "Satellites" << 1 << int(MapType::Integer) << null;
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
        // The table has only Lot and Tree rows, so every level but Lot reads a tree record.
        const QStringList& values = FieldLevel(level) == FieldLevel::Lot ? records.lots[record].values
                                                                         : records.trees[record].values;
        const MapValue value = data.value(column, values);
        // Checks the value's alternative against the expected type; a null where a value was
        // expected reaches the last branch and fails.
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
        // A batch has no level above it, so without a fix it has no place.
        QTest::newRow("batch without") << batch << 1 << "" << 0.0 << 0.0;
        QTest::newRow("lot of 0: its batch's") << lot << 0 << "batch" << 24.5 << 60.205;
        QTest::newRow("lot with a fix") << lot << 1 << "lot" << 25.0 << 61.0;
        QTest::newRow("lot and batch without") << lot << 2 << "" << 0.0 << 0.0;
        QTest::newRow("tree with a fix") << tree << 0 << "tree" << 24.525 << 60 + 13.0 / 60;
        // Tree 2's zero fix falls to its lot, which has no fix of its own, and so to the batch.
        QTest::newRow("tree of 0: its lot's, there its batch's") << tree << 1 << "batch" << 24.5 << 60.205;
        QTest::newRow("tree without GPS values: its lot's") << tree << 2 << "lot" << 25.0 << 61.0;
        // Tree 4's latitude is impossible, and no level above it has a fix.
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
        // of names the level whose fix gave the place.
        QCOMPARE(LevelName(place->of), of);
        QVERIFY2(Near(place->longitude, longitude) && Near(place->latitude, latitude),
                 qPrintable(QString("%1 %2").arg(place->longitude).arg(place->latitude)));
    }

    void hemispheresSignThePlacesAndAttributes()
    {
        QTemporaryDir dir;
        MemorySettingsStore store;
        // An empty store gives north and east; stored values then come back as set.
        QCOMPARE(StoredHemispheres(store).north, true);
        QCOMPARE(StoredHemispheres(store).east, true);
        StoreHemispheres(store, Hemispheres{false, false});
        const Hemispheres southWest = StoredHemispheres(store);
        QVERIFY(!southWest.north && !southWest.east);

        const TransferRecords records = Plots();
        const MapData data(records, southWest);
        const std::optional<MapPlace> place = data.place(FieldLevel::Tree, 0);
        // South and west negate both the place and the Latitude attribute value.
        QVERIFY(place && Near(place->longitude, -24.525) && Near(place->latitude, -(60 + 13.0 / 60)));
        const MapValue latitude = data.value(Column(data, FieldLevel::Tree, "Latitude"), records.trees[0].values);
        QVERIFY(Near(std::get<double>(latitude), -(60 + 13.0 / 60)));
    }

    void keysJoinTheLayers()
    {
        const TransferRecords records = Plots();
        const MapData data(records, {});
        QCOMPARE(MapKeyNames(FieldLevel::Tree), QStringList({"batch_id", "lot_id", "tree_in_lot", "line", "position_of"}));
        // The place is passed in so that position_of can name the level it came from.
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
        // example.trf has no positions, so nothing is written and the failure is NoPositions.
        auto exported = ExportMap(withoutPositions, kEnglish, {}, both, plain);
        QVERIFY(!exported);
        QCOMPARE(exported.failure().kind, MapFailure::NoPositions);
        // A transfer refused as a version mismatch is reported as Refused, with the transfer
        // failure kept inside.
        exported = ExportMap("V,1.9.0\r\nM,D,0\r\n", kEnglish, {}, both, plain);
        QVERIFY(!exported);
        QCOMPARE(exported.failure().kind, MapFailure::Refused);
        QCOMPARE(exported.failure().refused.kind, TransferFailure::VersionMismatch);
        // Neither failure leaves anything in the folder.
        QVERIFY(QDir(dir.path()).isEmpty());

        test::WriteAll(gpkg, "earlier");
        test::WriteAll(geojson, "earlier");
        // For each format alone, a save cancelled before it starts fails as Cancelled and leaves
        // the earlier file unchanged.
        for (const MapTarget& target : both) {
            SaveProgress cancelled;
            cancelled.cancel();
            exported = ExportMap(plots, kEnglish, {}, {target}, cancelled);
            QVERIFY(!exported);
            QCOMPARE(exported.failure().save.kind, SaveFailure::Cancelled);
            QCOMPARE(test::ReadAll(target.path), QByteArray("earlier"));
        }
        // Only the two earlier files remain, so cancelling left no scratch file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        // A successful export replaces both files; a GeoPackage is an SQLite database, which
        // starts with that header text.
        QVERIFY(ExportMap(plots, kEnglish, {}, both, plain));
        QVERIFY(test::ReadAll(gpkg).startsWith("SQLite format 3"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        // A target in a folder that does not exist fails as FolderMissing.
        exported = ExportMap(plots, kEnglish, {}, {{MapFormat::GeoPackage, dir.filePath("no/such/plots.gpkg")}}, plain);
        QVERIFY(!exported);
        QCOMPARE(exported.failure().save.kind, SaveFailure::FolderMissing);
    }

    // A killed export leaves its scratch files; the next export of the same
    // target clears those whose process is gone (or, named by an older
    // build, that nobody touched for an hour) and nothing else.
    void scratchFilesOfAKilledExportAreCleared()
    {
        QTemporaryDir dir;
        const QString gpkg = dir.filePath("plots.gpkg");
        // Writes a scratch file, then sets its modification time hoursAgo hours back, since an
        // hour without a change is what marks a scratch file of no known process as stale.
        const auto make = [&](const QString& name, int hoursAgo) {
            const QString path = dir.filePath(name);
            test::WriteAll(path, "scratch");
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * hoursAgo),
                                     QFileDevice::FileModificationTime));
        };
        const QString livePid = QString::number(QCoreApplication::applicationPid());
        // 999999999 is taken as no running process; its files and their journal go. The names
        // without a process number are two hours old, so they go too.
        const QStringList stale{".plots.gpkg-999999999-a1B2c3.gpkg", ".plots.gpkg-999999999-a1B2c3.gpkg-journal",
                                ".plots.gpkg-x9Y8z7.gpkg", ".plots.gpkg-x9Y8z7.gpkg-wal"};
        const QStringList kept{".plots.gpkg-" + livePid + "-q1W2e3.gpkg",  // a running export's
                               ".plots.gpkg-k1L2m3.gpkg",                  // recent, of no known process
                               ".other.gpkg-999999999-a1B2c3.gpkg",        // another target's
                               ".plots.gpkg-notes.txt"};
        for (const QString& name : stale)
            make(name, 2);
        // kept[0] is also two hours old but carries this process's number, so its age alone must
        // not clear it; kept[2] belongs to another target and kept[3] does not have the scratch
        // file's form.
        make(kept[0], 2);
        make(kept[1], 0);
        make(kept[2], 2);
        make(kept[3], 2);

        SaveProgress plain;
        QVERIFY(ExportMap(test::ReadAll(test::TestDataFile("geo/plots.trf")), kEnglish, {},
                          {{MapFormat::GeoPackage, gpkg}}, plain));
        // Sorted by name so the check does not rest on directory order; the new plots.gpkg is the
        // only file added.
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QStringList expected = kept;
        expected << "plots.gpkg";
        expected.sort();
        QCOMPARE(left, expected);
    }
};

QTEST_GUILESS_MAIN(MapExportTest)
#include "tst_map_export.moc"
