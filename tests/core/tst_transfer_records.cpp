/*
 * Checks how ReadTransferRecords turns caliper transfer text into field definitions and batch, lot
 * and tree records, and how ShownValue and NumberValue present the stored values. It also checks
 * that out-of-range lengths and decimals are clamped, which transfers are refused (with failure
 * kind and line), and how DecimalDegrees converts caliper GPS numbers. initTestCase fixes the
 * language to English before any test runs.
 */
#include "TestSupport.h"
#include "app/Language.h"
#include "transfer/TransferRecords.h"

#include <QtTest>

using namespace caliprog;

namespace {

// Joins the lines with CRLF, adds one more CRLF after the last line, and encodes as Latin-1. For
// example, {"a","b"} becomes "a\r\nb\r\n".
QByteArray Transfer(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

const QStringList kPlot = {
    "V,2.5.1,PLOT,Plot,0,1,1,0000,",
    "T,Batch,0,3,0,,,,,,",
    "T,Stand,1,5,0,,,,,,,North,South",
    "T,Felled,3,8,0,,,,,,",
    "E,Lot,0,3,0,,,,,,",
    "E,Latitude,5,9,4,,,,,,",
    "M,Species,1,8,0,0,0,0,,0,0,,Pine,Spruce",
    "M,Diameter,2,3,0,50,800,1,mm,0,0,",
    "M,Height,0,2,0,0,45,1,m,0,0,",
    "M,Longitude,7,10,4,0,0,0,,0,0,",
    "H,0,1,2,20080312",
    "W,0,0,1,6012.3000",
    "D,0,0,2,245,21,02430.0000",
    "D,0,0,1,180",
    "W,0,0,2,0",
    "D,0,1,1,300,25,02431.5000,7",
    "D,0,1",
};

}  // namespace

class TransferRecordsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetLanguageBase(kEnglish); }

    void fieldsBatchesLotsAndTreesInTheirOrder()
    {
        const auto read = ReadTransferRecords(Transfer(kPlot), kEnglish);
        QVERIFY(read);
        const TransferRecords& records = read.value();
        // The sizes are unsigned, so the expected counts carry the u suffix.
        QCOMPARE(records.batchFields.size(), 3u);
        QCOMPARE(records.batchFields[1].list, QStringList({"North", "South"}));
        // The T line with kind code 3 ("Felled") is expected to become a date field.
        QCOMPARE(records.batchFields[2].kind, FieldKind::Date);
        QCOMPARE(records.lotFields[1].kind, FieldKind::Gps);
        QCOMPARE(records.lotFields[1].gpsKind, int(GpsKind::Latitude));
        QCOMPARE(records.measureFields[0].list, QStringList({"Pine", "Spruce"}));
        // The measure field with type code 2 is expected to be marked as measured by jaws.
        QVERIFY(records.measureFields[1].measuredByJaws);
        QCOMPARE(records.measureFields[1].unit, QStringLiteral("mm"));
        QCOMPARE(records.measureFields[2].unit, QStringLiteral("m"));
        QCOMPARE(records.measureFields[3].gpsKind, int(GpsKind::Longitude));

        QCOMPARE(records.batches.size(), 1u);
        QCOMPARE(records.lots.size(), 2u);
        QCOMPARE(records.trees.size(), 4u);
        // Trees belong to the lot before them and are numbered within it.
        QCOMPARE(records.trees[1].lot, 0);
        QCOMPARE(records.trees[1].number, 2);
        QCOMPARE(records.trees[2].lot, 1);
        QCOMPARE(records.trees[2].number, 1);
        QCOMPARE(records.trees[2].line, 16);
        QCOMPARE(records.trees[3].values, QStringList());

        const TransferField& species = records.measureFields[0];
        // Tree 0 stores "2" for species. Choices count from 1, so it shows the second list entry,
        // "Spruce". Tree 3 has no values, so the result is an empty string.
        QCOMPARE(ShownValue(species, records.trees[0].values, 0), QStringLiteral("Spruce"));
        QCOMPARE(ShownValue(species, records.trees[3].values, 0), QString());
        QCOMPARE(ShownValue(records.batchFields[1], records.batches[0].values, 1), QStringLiteral("South"));
        // Batch value "20080312" in a date field is shown in the system locale's short date
        // format, not as the raw digits.
        QCOMPARE(ShownValue(records.batchFields[2], records.batches[0].values, 2),
                 QLocale::system().toString(QDate(2008, 3, 12), QLocale::ShortFormat));
        // Tree 1 holds only two values ("1" and "180"), so asking for index 2 gives nullopt rather
        // than a number.
        QCOMPARE(NumberValue(records.trees[0].values, 1), std::optional<double>(245));
        QCOMPARE(NumberValue(records.trees[1].values, 2), std::nullopt);
    }

    // The M line comes last, so "0.5" (not a whole choice) and "3" (beyond the two entries) are
    // only judged when shown. Compare the refusal rows where the M line comes first: there the
    // same values fail with BadTransfer.
    void valuesReadBeforeTheirDefinitionAreShownSafely()
    {
        // A tree before the field that defines its values is not checked
        // when read: a choice that picks no entry shows nothing.
        const auto read = ReadTransferRecords(Transfer({"V,2.5.1", "D,0,0,0.5", "D,0,0,3", "M,S,1,0,0,0,0,0,,0,0,,A,B"}),
                                              kEnglish);
        QVERIFY(read);
        const TransferField& species = read->measureFields[0];
        QCOMPARE(ShownValue(species, read->trees[0].values, 0), QString());
        QCOMPARE(ShownValue(species, read->trees[1].values, 0), QString());
    }

    // Length and decimals text is clamped to the range -32768..32767, and text that is not a
    // number gives 0. Exponent forms such as "-1e30" count as numbers, and "1e400", which
    // overflows a double, still clamps to the nearest bound.
    void lengthsAndDecimalsBeyondAnyFieldAreHeldInRange_data()
    {
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<int>("expectedLength");
        QTest::addColumn<int>("expectedDecimals");
        QTest::newRow("as typed") << "8" << "2" << 8 << 2;
        QTest::newRow("twenty digits") << "99999999999999999999" << "0" << 32767 << 0;
        QTest::newRow("below any int") << "-99999999999999999999" << "-1e30" << -32768 << -32768;
        QTest::newRow("too large for a double") << "1e400" << "-1e400" << 32767 << -32768;
        QTest::newRow("no number") << "x" << "" << 0 << 0;
    }

    void lengthsAndDecimalsBeyondAnyFieldAreHeldInRange()
    {
        QFETCH(QString, length);
        QFETCH(QString, decimals);
        QFETCH(int, expectedLength);
        QFETCH(int, expectedDecimals);
        const auto read =
            ReadTransferRecords(Transfer({"V,2.5.1", QStringLiteral("T,Batch,0,%1,%2").arg(length, decimals),
                                          QStringLiteral("M,D,0,%1,%2").arg(length, decimals), "H,0,7", "D,0,0,245"}),
                                kEnglish);
        QVERIFY(read);
        // Batch (T) fields and measure (M) fields must clamp the same way.
        for (const TransferField& field : {read->batchFields[0], read->measureFields[0]}) {
            QCOMPARE(field.length, expectedLength);
            QCOMPARE(field.decimals, expectedDecimals);
        }
    }

    void refusesWhatTheOutputsRefuse_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("line");
        QTest::newRow("foreign version") << QStringList{"V,1.9.0", "M,D,0"} << int(TransferFailure::VersionMismatch) << 1;
        QTest::newRow("choice above 0 that rounds to 0") << QStringList{"V,2.5.1", "M,S,1,0,0,0,0,0,,0,0,,A", "D,0,0,0.5"}
                                                         << int(TransferFailure::BadTransfer) << 3;
        QTest::newRow("choice beyond 20") << QStringList{"V,2.5.1", "M,S,1,0,0,0,0,0,,0,0,,A", "D,0,0,21"}
                                          << int(TransferFailure::BadTransfer) << 3;
        QTest::newRow("date that is no date") << QStringList{"V,2.5.1", "T,F,3,8,0", "H,0,x"}
                                              << int(TransferFailure::BadTransfer) << 3;
        QTest::newRow("nothing of the caliper") << QStringList{"hello", "world"} << int(TransferFailure::NoRecords) << 0;
    }

    void refusesWhatTheOutputsRefuse()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, kind);
        QFETCH(int, line);
        const auto read = ReadTransferRecords(Transfer(lines), kEnglish);
        QVERIFY(!read);
        QCOMPARE(int(read.failure().kind), kind);
        QCOMPARE(read.failure().line, line);
    }

    // The caliper value reads as degrees times 100 plus minutes. For example, 6012.3 gives 60 +
    // 12.3/60 = 60.205, and 12245 gives 122 + 45/60 = 122.75, negated for west. Zero, 60 minutes,
    // latitude above 90 and longitude above 180 all give no place.
    void caliperDegreesToDecimalDegrees_data()
    {
        QTest::addColumn<double>("caliper");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("northOrEast");
        QTest::addColumn<double>("expected");  // NaN: no place
        const double none = std::nan("");
        QTest::newRow("60 deg 12.3 min N") << 6012.3 << int(GpsKind::Latitude) << true << 60.205;
        QTest::newRow("south") << 3330.0 << int(GpsKind::Latitude) << false << -33.5;
        QTest::newRow("24 deg 30 min E") << 2430.0 << int(GpsKind::Longitude) << true << 24.5;
        QTest::newRow("west, three-digit degrees") << 12245.0 << int(GpsKind::Longitude) << false << -122.75;
        QTest::newRow("no fix") << 0.0 << int(GpsKind::Latitude) << true << none;
        QTest::newRow("60 minutes") << 6060.0 << int(GpsKind::Latitude) << true << none;
        QTest::newRow("latitude beyond the pole") << 9130.0 << int(GpsKind::Latitude) << true << none;
        QTest::newRow("longitude beyond 180") << 18100.0 << int(GpsKind::Longitude) << true << none;
    }

    void caliperDegreesToDecimalDegrees()
    {
        QFETCH(double, caliper);
        QFETCH(int, kind);
        QFETCH(bool, northOrEast);
        QFETCH(double, expected);
        const std::optional<double> degrees =
            DecimalDegrees(caliper, GpsKind(kind), Hemispheres{northOrEast, northOrEast});
        if (std::isnan(expected)) {
            QVERIFY(!degrees);
            return;
        }
        QVERIFY(degrees);
        // The comparison allows a tolerance of 1e-9, and on failure the message prints the value
        // to 12 significant digits.
        QVERIFY2(std::abs(*degrees - expected) < 1e-9, qPrintable(QString::number(*degrees, 'g', 12)));
    }
};

// Runs without a GUI. The moc include is needed because the Q_OBJECT class is declared in this
// .cpp file.
QTEST_GUILESS_MAIN(TransferRecordsTest)
#include "tst_transfer_records.moc"
