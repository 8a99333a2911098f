#include "TestSupport.h"
#include "app/Language.h"
#include "stand/DiameterDistribution.h"
#include "stand/HeightCheck.h"
#include "stand/MeasureAgainList.h"
#include "stand/StandData.h"
#include "stand/StandFields.h"
#include "sim/VirtualCaliper.h"

#include <QtTest>

using namespace caliprog;

namespace {

TransferRecords Records(const QStringList& lines)
{
    auto read = ReadTransferRecords(lines.join(QStringLiteral("\r\n")).toLatin1(), kEnglish);
    if (!read)
        qFatal("fixture refused: %s", qPrintable(read.failure().detail));
    return std::move(read.value());
}

TransferRecords PlantedMistakes()
{
    QFile file(QStringLiteral(CALIPROG_TEST_DATA_DIR "/stand/planted-mistakes.trf"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture");
    auto read = ReadTransferRecords(file.readAll(), kEnglish);
    if (!read)
        qFatal("fixture refused");
    return std::move(read.value());
}

// A tree of a stand: its batch number, species (1 pine, 2 spruce, 3 birch),
// diameter in mm and height in m.
struct Planted {
    int stand;
    int species;
    int diameterMm;
    double heightM;
};

// Each stand a batch record with one lot, its trees after it.
TransferRecords Stands(const std::vector<Planted>& trees)
{
    QStringList lines{"V,2.5.1", "T,Batch,0,2,0", "E,Lot,0,2,0", "M,Species,1,8,0,0,0,0,,0,0,,Pine,Spruce,Birch",
                      "M,Diameter,2,3,0,50,800,1,mm,0,0,", "M,Height,0,3,1,0,45,1,m,0,0,"};
    int stand = -1;
    for (const Planted& tree : trees) {
        if (tree.stand != stand) {
            stand = tree.stand;
            lines << QStringLiteral("H,0,%1").arg(stand) << "W,0,0,1";
        }
        lines << QStringLiteral("D,0,0,%1,%2,%3").arg(tree.species).arg(tree.diameterMm).arg(tree.heightM, 0, 'f', 1);
    }
    return Records(lines);
}

// Trees of one species on a curve, every 2 cm from..to, their heights half
// a metre above and below it in turn.
std::vector<Planted> OnCurve(int stand, int species, const NaslundCurve& curve, int fromCm, int toCm)
{
    std::vector<Planted> trees;
    for (int d = fromCm; d <= toCm; d += 2)
        trees.push_back({stand, species, d * 10, curve.heightAt(d) + ((d / 2) % 2 ? 0.5 : -0.5)});
    return trees;
}

// The flagged trees as "stand/tree in lot".
QStringList FlaggedPlaces(const TransferRecords& records, const StandData& stand, const HeightCheck& check)
{
    QStringList places;
    for (const HeightCheck::Flag& flag : check.flagged) {
        const TreePlace place = PlaceOf(records, stand.trees[flag.tree].record);
        places << QStringLiteral("%1/%2").arg(place.batch).arg(place.tree);
    }
    return places;
}

const NaslundCurve kYoungPine{1.6, 0.26};  // levels off near 16 m
const NaslundCurve kOldPine{0.9, 0.16};    // near 40 m

}  // namespace

class StandTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetLanguageBase(kEnglish); }

    void guessesTheFieldsFromTypesUnitsAndNames_data()
    {
        QTest::addColumn<QStringList>("measureFields");
        QTest::addColumn<QString>("expected");  // species, diameter, height
        QTest::newRow("inventory table") << QStringList{"M,Tree,0,4,0,1,9999,1,,0,0,", "M,Form,0,1,0,1,6,1,,0,0,",
                                                        "M,Diameter,2,3,0,50,800,,mm,,1,",
                                                        "M,Species,1,8,,,,,,,1,,Pine,Spruce", "M,Height,0,2,,2,45,1,m,,1,"}
                                         << "3,2,4";
        QTest::newRow("diameter typed in cm, height in dm")
            << QStringList{"M,Sp,1,8,,,,,,,1,,A", "M,D,0,3,1,5,80,1,cm,0,0,", "M,H,0,3,0,0,450,1,dm,0,0,"} << "0,1,2";
        QTest::newRow("a length in m before the height")
            << QStringList{"M,D,3,3,0,50,800,1,mm,0,0,", "M,Log length,0,2,1,0,9,1,m,0,0,", "M,Höhe,0,2,0,0,45,1,m,0,0,"}
            << "-1,0,2";
        QTest::newRow("nothing to chart") << QStringList{"M,Tree,0,4,0,1,9999,1,,0,0,"} << "-1,-1,-1";
    }

    void guessesTheFieldsFromTypesUnitsAndNames()
    {
        QFETCH(QStringList, measureFields);
        QFETCH(QString, expected);
        const TransferRecords records = Records(QStringList{"V,2.5.1"} + measureFields);
        QCOMPARE(StandFieldsText(DefaultStandFields(records)), expected);
    }

    void rememberedChoiceMustFitTheTable()
    {
        const TransferRecords records = PlantedMistakes();
        const StandFields chosen{1, 2, 3};
        QCOMPARE(StandFieldsFromText(StandFieldsText(chosen), records), std::optional(chosen));
        QCOMPARE(StandFieldsFromText(QStringLiteral("1,2,4"), records), std::nullopt);
        QCOMPARE(StandFieldsFromText(QStringLiteral("1,2"), records), std::nullopt);
        // Every transfer of one table finds its choice; another table does not.
        QCOMPARE(StandTableKey(records), StandTableKey(PlantedMistakes()));
        QVERIFY(StandTableKey(records) != StandTableKey(Records({"V,2.5.1", "M,Tree,0,4,0,1,9999,1,,0,0,"})));
    }

    void fieldsFitTheirUseAndTheTableMayNumberItsTrees()
    {
        const TransferRecords records = PlantedMistakes();  // Tree, Species, Diameter, Height
        const auto& f = records.measureFields;
        QVERIFY(FitsAsSpecies(f[1]) && !FitsAsSpecies(f[2]));
        QVERIFY(FitsAsMeasurement(f[2]) && FitsAsMeasurement(f[3]) && !FitsAsMeasurement(f[1]));
        // The first field numbers the trees unless it is read as a diameter or height.
        QCOMPARE(TreeNumberField(records, DefaultStandFields(records)), 0);
        QCOMPARE(TreeNumberField(records, StandFields{1, 0, 3}), -1);
        QCOMPARE(TreeNumberField(Records({"V,2.5.1", "M,Species,1,8,,,,,,,1,,Pine"}), StandFields{0, -1, -1}), -1);
    }

    void countsStemsPerInventoryClassAndSpecies()
    {
        // 104 and 105 mm are class 1 (10 cm), 106 class 2, 115 class 3,
        // 695 class 61 (70 cm and above); a tree without diameter is left out.
        const TransferRecords records =
            Records({"V,2.5.1", "M,Species,1,8,,,,,,,1,,Pine,Spruce", "M,Diameter,2,3,0,50,800,,mm,,1,",
                     "D,0,0,1,104", "D,0,0,1,105", "D,0,0,2,106", "D,0,0,2,115", "D,0,0,1,115", "D,0,0,2,695",
                     "D,0,0,2,0", "D,0,0,0,300"});
        const StandData stand = CollectStand(records, DefaultStandFields(records));
        QCOMPARE(stand.species, QStringList({"Pine", "Spruce", ""}));
        const DiameterDistribution classes = CountDiameterClasses(stand);
        QCOMPARE(classes.firstClass, 1);
        QCOMPARE(classes.lastClass, 61);
        QCOMPARE(DiameterClassLabel(classes.firstClass), 10);
        QCOMPARE(DiameterClassLabel(classes.lastClass), 70);
        const auto at = [&](int species, int diameterClass) {
            return classes.counts[std::size_t(species)][std::size_t(diameterClass - classes.firstClass)];
        };
        QCOMPARE(at(0, 1), 2);
        QCOMPARE(at(1, 2), 1);
        QCOMPARE(at(0, 3), 1);
        QCOMPARE(at(1, 3), 1);
        QCOMPARE(at(1, 61), 1);
        QCOMPARE(at(2, 21), 1);  // no species: 300 mm, class 21 (30 cm)
        QCOMPARE(classes.stems(0) + classes.stems(1) + classes.stems(2), 7);
        QCOMPARE(classes.speciesWithStems(), std::vector<int>({0, 1, 2}));
    }

    void naslundFitFindsTheCurveItsHeightsCameFrom()
    {
        const NaslundCurve truth{1.1, 0.17};
        std::vector<DiameterHeight> trees;
        for (double d = 8; d <= 48; d += 4)
            trees.push_back({d, truth.heightAt(d)});
        trees.push_back({20, 1.2});  // below breast height: cannot take part
        const std::optional<NaslundCurve> fitted = FitNaslund(trees);
        QVERIFY(fitted);
        QVERIFY(std::abs(fitted->a - 1.1) < 1e-9);
        QVERIFY(std::abs(fitted->b - 0.17) < 1e-9);
        QVERIFY(std::abs(truth.heightAt(25) - 23.136) < 1e-3);
        QVERIFY(!FitNaslund({{20, 18}, {20, 19}, {20, 17}}));  // a single diameter
        QVERIFY(!FitNaslund({{20, 18}, {30, 22}}));
    }

    void flagsThePlantedMistakesAndNothingElse()
    {
        const TransferRecords records = PlantedMistakes();
        const StandData stand = CollectStand(records, DefaultStandFields(records));
        const HeightCheck check = CheckHeights(stand);

        QStringList flagged;
        for (const HeightCheck::Flag& flag : check.flagged) {
            const TreePlace place = PlaceOf(records, stand.trees[flag.tree].record);
            flagged << QStringLiteral("%1/%2/%3").arg(place.batch, place.lot).arg(place.tree);
        }
        // A decimal point slipped (2.3 m), a spruce far too tall and one far
        // too short, and a height below breast height.
        QCOMPARE(flagged, QStringList({"1/1/7", "1/1/8", "1/2/3", "1/2/9"}));

        // Pine and spruce have curves of their own; birch, with four heights,
        // the stand's.
        QCOMPARE(check.curves.size(), 3u);
        QVERIFY(!check.curves[0].pooled);
        QVERIFY(!check.curves[1].pooled);
        QVERIFY(check.curves[2].pooled);
        QCOMPARE(check.curves[2].trees, 4);
        // The mistakes did not bend the spruce curve: it gives the heights
        // it was made from.
        const NaslundCurve spruce{1.3, 0.15};
        QVERIFY2(std::abs(check.curves[1].curve.heightAt(30) - spruce.heightAt(30)) < 0.5,
                 qPrintable(QString::number(check.curves[1].curve.heightAt(30))));
        const HeightCheck::Flag& slipped = check.flagged.front();
        QVERIFY(slipped.residualM < -12);
    }

    // The virtual caliper's trees: heights a few per cent off a curve per
    // species pass the check; exactly the trees given a wrong height do not,
    // whatever the seed.
    void generatedTransfersPassTheCheckButTheirPlantedMistakes()
    {
        for (const uint32_t seed : {1u, 7u, 2024u}) {
            const TransferRecords clean = Records({QString::fromLatin1(GenerateTransfer({}, 150, seed))});
            const StandData cleanStand = CollectStand(clean, DefaultStandFields(clean));
            const HeightCheck cleanCheck = CheckHeights(cleanStand);
            QCOMPARE(cleanStand.trees.size(), 300u);
            QVERIFY2(cleanCheck.flagged.empty(),
                     qPrintable(FlaggedPlaces(clean, cleanStand, cleanCheck).join(QLatin1Char(' '))));
            // Pine, spruce and birch each on a curve of its own, near the
            // one its heights came from: 18 m, 21 m and 17.5 m at 25 cm.
            QCOMPARE(cleanCheck.curves.size(), 3u);
            const double at25[] = {18.1, 20.9, 17.6};
            for (int species = 0; species < 3; ++species) {
                const HeightCheck::Curve* curve = cleanCheck.curveOf(0, species);
                QVERIFY(curve && !curve->pooled);
                QVERIFY2(std::abs(curve->curve.heightAt(25) - at25[species]) < 1,
                         qPrintable(QString::number(curve->curve.heightAt(25))));
            }

            const TransferRecords mistaken = Records({QString::fromLatin1(GenerateTransfer({}, 150, seed, 6))});
            const StandData stand = CollectStand(mistaken, DefaultStandFields(mistaken));
            QCOMPARE(stand.trees.size(), cleanStand.trees.size());
            std::vector<std::uint32_t> changed;
            for (std::size_t i = 0; i < stand.trees.size(); ++i) {
                QCOMPARE(stand.trees[i].diameterMm, cleanStand.trees[i].diameterMm);
                QCOMPARE(stand.trees[i].species, cleanStand.trees[i].species);
                if (stand.trees[i].heightM != cleanStand.trees[i].heightM) {
                    QCOMPARE(std::abs(stand.trees[i].heightM - cleanStand.trees[i].heightM), 10.0);
                    changed.push_back(std::uint32_t(i));
                }
            }
            QCOMPARE(changed.size(), 6u);
            std::vector<std::uint32_t> flagged;
            for (const HeightCheck::Flag& flag : CheckHeights(stand).flagged)
                flagged.push_back(flag.tree);
            QCOMPARE(flagged, changed);
        }
    }

    void eachStandIsJudgedByItsOwnCurves()
    {
        // A young and an old pine stand. In the young one a height of the
        // old (typed for the tree beside it) and a slipped 2.0 m; a curve
        // over both stands would take the first as ordinary.
        std::vector<Planted> young = OnCurve(1, 1, kYoungPine, 8, 24);
        young.push_back({1, 1, 200, 28.0});
        young.push_back({1, 1, 217, 2.0});
        std::vector<Planted> old = OnCurve(2, 1, kOldPine, 20, 48);
        std::vector<Planted> both = young;
        both.insert(both.end(), old.begin(), old.end());

        const TransferRecords records = Stands(both);
        const StandData stand = CollectStand(records, DefaultStandFields(records));
        const HeightCheck check = CheckHeights(stand);
        QCOMPARE(FlaggedPlaces(records, stand, check), QStringList({"1/10", "1/11"}));
        QCOMPARE(check.curves.size(), 2u);
        QCOMPARE(check.curves[0].stand, 0);
        QCOMPARE(check.curves[1].stand, 1);
        QVERIFY(std::abs(check.curves[0].curve.heightAt(20) - kYoungPine.heightAt(20)) < 1);
        QVERIFY(std::abs(check.curves[1].curve.heightAt(20) - kOldPine.heightAt(20)) < 1);
        QCOMPARE(check.flagged[0].why, HeightCheck::Why::FarFromCurve);
        QCOMPARE(check.flagged[1].why, HeightCheck::Why::NoSuchTree);

        // Found alike with the young stand alone.
        const TransferRecords alone = Stands(young);
        const StandData aloneStand = CollectStand(alone, DefaultStandFields(alone));
        QCOMPARE(FlaggedPlaces(alone, aloneStand, CheckHeights(aloneStand)), QStringList({"1/10", "1/11"}));
    }

    void impossibleHeightsWhateverTheCurve_data()
    {
        QTest::addColumn<double>("diameterCm");
        QTest::addColumn<double>("heightM");
        QTest::addColumn<bool>("impossible");
        QTest::newRow("breast height") << 5.0 << 1.3 << true;
        QTest::newRow("a sapling's height at 10 cm") << 10.0 << 2.9 << true;
        QTest::newRow("the same below 10 cm") << 9.9 << 2.9 << false;
        QTest::newRow("3 m at 30 cm") << 30.0 << 3.0 << false;
        QTest::newRow("60 m") << 80.0 << 60.0 << false;
        QTest::newRow("above 60 m") << 80.0 << 60.1 << true;
    }

    void impossibleHeightsWhateverTheCurve()
    {
        QFETCH(double, diameterCm);
        QFETCH(double, heightM);
        QFETCH(bool, impossible);
        QCOMPARE(ImpossibleHeight(diameterCm, heightM), impossible);
    }

    void fewHeightsAreJudgedAtTheSameLimitAndGrossMistakesBendNothing()
    {
        // Pine and spruce with curves of their own; birch with four heights
        // judged by the stand's curve: a birch 4.5 m under it (once let
        // through at twice the limit), one of 1.5 m at 26.9 cm, and a
        // spruce of 75 m, which neither bends the spruce curve nor flags
        // the trees around it.
        const NaslundCurve spruce{1.3, 0.15};
        std::vector<Planted> trees = OnCurve(1, 1, kOldPine, 16, 40);
        const std::vector<Planted> spruces = OnCurve(1, 2, spruce, 16, 40);
        trees.insert(trees.end(), spruces.begin(), spruces.end());
        trees.push_back({1, 2, 300, 75.0});
        const std::vector<Planted> birches{{1, 3, 200, kOldPine.heightAt(20)},
                                           {1, 3, 260, kOldPine.heightAt(26) - 4.5},
                                           {1, 3, 269, 1.5},
                                           {1, 3, 320, kOldPine.heightAt(32)}};
        trees.insert(trees.end(), birches.begin(), birches.end());
        const TransferRecords records = Stands(trees);
        const StandData stand = CollectStand(records, DefaultStandFields(records));
        const HeightCheck check = CheckHeights(stand);
        QCOMPARE(FlaggedPlaces(records, stand, check), QStringList({"1/27", "1/29", "1/30"}));
        QCOMPARE(check.flagged[0].why, HeightCheck::Why::NoSuchTree);
        QVERIFY(check.flagged[0].residualM > 40);  // judged by the spruce curve all the same
        QCOMPARE(check.flagged[1].why, HeightCheck::Why::FarFromCurve);
        QCOMPARE(check.flagged[2].why, HeightCheck::Why::NoSuchTree);
        const HeightCheck::Curve* birch = check.curveOf(0, 2);
        QVERIFY(birch && birch->pooled);
        QVERIFY(std::abs(check.curveOf(0, 1)->curve.heightAt(30) - spruce.heightAt(30)) < 1);
    }

    void theListToMeasureAgainNamesEachTreeAndWhy()
    {
        // No tree-number field (the diameter comes first), a tree without a
        // species, and an impossible height with no curve to give its own.
        const TransferRecords records =
            Records({"V,2.5.1", "T,Batch,0,2,0", "E,Lot,0,2,0", "M,Diameter,2,3,0,50,800,1,mm,0,0,",
                     "M,Species,1,8,0,0,0,0,,0,0,,Pine", "M,Height,0,3,1,0,45,1,m,0,0,", "H,0,4", "W,0,0,2",
                     "D,0,0,150,1,14.0", "D,0,0,269,0,1.5"});
        const StandFields fields{1, 0, 2};
        const StandData stand = CollectStand(records, fields);
        const HeightCheck check = CheckHeights(stand);
        const MeasureAgainWords words{"B", "L", "N", "S", "D", "H", "C", "W", "none", "far", "impossible"};
        const ResultGrid list = MeasureAgainList(records, fields, stand, check, words);
        QCOMPARE(list.rowCount(), 2);
        QStringList rows;
        for (int row = 1; row <= list.rowCount(); ++row) {
            QStringList cells;
            for (int column = 1; column <= list.columnCount(); ++column)
                cells << list.text(column, row);
            rows << cells.join('|');
        }
        QCOMPARE(rows, QStringList({"B|L|N|S|D|H|C|W", "4|2|2|none|26.9|1.5||impossible"}));
    }

    void heightsThatDoNotGrowGiveNoCurveButBreastHeightStillCounts()
    {
        // Heights falling as the diameters grow (noise, or a wrong field):
        // no curve that falls or runs off is drawn or judged by; a height
        // below breast height is still a mistake.
        const TransferRecords records = Records({"V,2.5.1", "M,Diameter,2,3,0,50,800,,mm,,1,", "M,Height,0,2,,2,45,1,m,,1,",
                                                 "D,0,0,120,30", "D,0,0,200,26", "D,0,0,280,21", "D,0,0,360,15",
                                                 "D,0,0,440,9", "D,0,0,520,4", "D,0,0,300,0.8"});
        const HeightCheck check = CheckHeights(CollectStand(records, DefaultStandFields(records)));
        QVERIFY(check.curves.empty());
        QCOMPARE(check.flagged.size(), 1u);
        QCOMPARE(check.flagged[0].tree, 6u);
        QVERIFY(std::isnan(check.flagged[0].expectedM));
    }

    void aStandWithoutHeightsHasNoCurves()
    {
        const TransferRecords records =
            Records({"V,2.5.1", "M,Diameter,2,3,0,50,800,,mm,,1,", "M,Height,0,2,,2,45,1,m,,1,", "D,0,0,200,0",
                     "D,0,0,250", "D,0,0,300,0"});
        const HeightCheck check = CheckHeights(CollectStand(records, DefaultStandFields(records)));
        QVERIFY(check.curves.empty());
        QVERIFY(check.flagged.empty());
    }
};

QTEST_GUILESS_MAIN(StandTest)
#include "tst_stand.moc"
