/*
 * Runs the inventory calculation end to end. Fixture lines in the caliper's comma format become CR
 * LF data, load into a CalculationStore, and RunInventory turns them, with a CubicTable of
 * coefficients, into a ResultGrid plus the SpeciesRows that mark each block's header and total
 * row. Store, Inventory and Row form that path. Every slot runs with a comma as decimal separator,
 * so coefficient texts such as " 16,1 " are read with it. The later slots cover diameter classes,
 * shown dates, reading and writing cubic text, and the installed default table, including how it
 * replaces copies of earlier defaults.
 */
#include "TestSupport.h"
#include "app/Language.h"
#include "calc/CalculationStore.h"
#include "calc/CubicTable.h"
#include "calc/Inventory.h"
#include "app/AppPaths.h"
#include "transfer/ResultGrid.h"

#include <QLocale>
#include <cmath>
#include <QtTest>

using namespace caliprog;

namespace {

// The V line names the inventory program. The T lines define three batch fields: the second is a
// list of Norte and Sur, and the third has type code 3, which is shown as a date. There is one E
// lot field, then five M measure fields. Tree records give their values in the M order after batch
// and lot, so "D,0,0,1,1,250,2,20" is tree 1, form 1, 250 mm, species 2 (Roble) and height 20.
const QStringList kInventoryHead = {
    "V,2.5.1,INVENT,Inventario,0,1,1,0000,",
    "T,Inventario,0,3,0",
    "T,Zona,1,5,0,,,,,,,Norte,Sur",
    "T,Fecha,3,8,0",
    "E,Rodal,0,3,0",
    "M,Arbol,0,4,0,0,9999,1,,0,0",
    "M,Forma,0,1,0,1,6,1,,0,0",
    "M,Diametro,0,3,0,50,999,1,mm,0,0",
    "M,Especie,1,0,0,0,0,0,,0,0,,Pino,Roble,Haya",
    "M,Altura,0,2,0,0,60,1,m,0,0",
};

CalculationStore Store(const QStringList& lines)
{
    // Each line is sent as Latin-1 bytes ended by CR LF, as a data file would hold it.
    QByteArray data;
    for (const QString& line : lines)
        data += line.toLatin1() + "\r\n";
    auto loaded = LoadCalculationData(kInventoryCalculation, data, LanguageBase());
    // A failed load logs its failure kind and returns a default-built store in place of the loaded
    // one.
    if (!loaded) {
        qWarning("fixture not read: %d", int(loaded.failure().kind));
        return {};
    }
    return std::move(*loaded);
}

// Coefficient texts that name their cell: class 16, form 1 is "16,1".
CubicTable NamedCoefficients()
{
    CubicTable table;
    // Every text is padded with spaces and written with a comma, so a shown value such as 16.1
    // proves that the inventory trims it, normalizes the separator and picked class 16, form 1.
    for (int c = 1; c <= kDiameterClassCount; ++c)
        for (int f = 1; f <= kCubingFormCount; ++f)
            table.setText(c, f, QStringLiteral(" %1,%2 ").arg(c).arg(f));
    return table;
}

// Keeps RunInventory's flag together with both outputs, so a test can check the grid and rows
// after a run.
struct Run {
    bool ok = false;
    ResultGrid grid;
    SpeciesRows rows;
};

// The default table has a number in every cell, so a failing run here comes from the data, not
// from a missing coefficient.
Run Inventory(const QStringList& lines, const CubicTable& table = NamedCoefficients())
{
    Run run;
    run.ok = RunInventory(Store(lines), table, run.grid, run.rows);
    return run;
}

// grid.text takes the column first and the row second, both counted from 1; this returns cells 1
// to columns of one row.
QStringList Row(const ResultGrid& grid, int row, int columns = 8)
{
    QStringList cells;
    for (int c = 1; c <= columns; ++c)
        cells << grid.text(c, row);
    return cells;
}

}  // namespace

class CalcInventoryTest : public QObject {
    Q_OBJECT
private slots:
    void init() { SetDecimalSeparator(QLatin1Char(',')); }
    // Resets the separator with a null QChar, so the next slot starts from the same state.
    void cleanup() { SetDecimalSeparator(QChar()); }

    // A class is a whole centimetre minus 9, clamped to 1 through 61. For example, 106 mm is 10.6
    // cm, which rounds to 11 and gives class 2. Halves go to the even centimetre: 125 mm gives 12
    // (class 3) and 135 mm gives 14 (class 5). Anything up to 10 cm, including 0 and negative
    // values, is class 1, and anything from 70 cm up is class 61.
    void diameterClass_data()
    {
        QTest::addColumn<int>("mm");
        QTest::addColumn<int>("diameterClass");
        QTest::newRow("104") << 104 << 1;
        QTest::newRow("105: 10.5 to the even 10") << 105 << 1;
        QTest::newRow("106") << 106 << 2;
        QTest::newRow("115: 11.5 to the even 12") << 115 << 3;
        QTest::newRow("125") << 125 << 3;
        QTest::newRow("135") << 135 << 5;
        QTest::newRow("684") << 684 << 59;
        QTest::newRow("695: 69.5 to 70") << 695 << 61;
        QTest::newRow("huge") << 100000 << 61;
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("negative") << -300 << 1;
    }

    void diameterClass()
    {
        QFETCH(int, mm);
        QFETCH(int, diameterClass);
        QCOMPARE(DiameterClass(mm), diameterClass);
    }

    void normalizeDecimal()
    {
        // Spaces are trimmed and only the first separator becomes a point. When '.' is passed as
        // the separator, the comma is left as it is.
        QCOMPARE(NormalizeDecimal(u" 1,25 "), QString("1.25"));
        QCOMPARE(NormalizeDecimal(u"1.25"), QString("1.25"));
        QCOMPARE(NormalizeDecimal(u"1,2,5"), QString("1.2,5"));  // the first one only
        QCOMPARE(NormalizeDecimal(u"1,25", QLatin1Char('.')), QString("1,25"));
    }

    void firstLotLayout()
    {
        // Three trees of species 2, form 1, 250 mm with heights 20, 0 and 23;
        // the single E record gives no lot block.
        const Run run = Inventory(kInventoryHead + QStringList{
            "H,0,1,1,20240131", "W,0,0,1", "D,0,0,1,1,250,2,20", "D,0,0,2,1,250,2,0",
            "D,0,0,3,1,250,2,23", "D,0,0,4,1,104,1,0"});
        QVERIFY(run.ok);
        const ResultGrid& g = run.grid;
        QCOMPARE(g.columnCount(), 8);
        // Rows 1 to 3 stay empty, row 4 holds the 79-underscore rule, and the batch field names
        // and shown values follow on rows 6 and 7.
        QVERIFY(g.text(1, 1).isEmpty() && g.text(1, 3).isEmpty());
        QCOMPARE(g.text(1, 4), QString(79, QLatin1Char('_')));
        QCOMPARE(Row(g, 6, 3), (QStringList{"Inventario", "Zona", "Fecha"}));
        // Batch codes count from 0: "1" shows the second item.
        const QString date = QLocale::system().toString(QDate(2024, 1, 31), QLocale::ShortFormat);
        QCOMPARE(Row(g, 7, 3), (QStringList{"1", "Sur", date}));
        QCOMPARE(Row(g, 10, 7), (QStringList{"Forma", "Diametro", "Nº DE ARBOLES", "ESPECIE", "COEF", "Altura",
                                             "VOLUMEN TOTAL"}));
        // Class 1 form 1 holds only the 104 mm tree. Its height of 0 gives a mean height of 0, and
        // the two volume columns stay empty.
        QCOMPARE(Row(g, 11), (QStringList{"1", "10", "1", "Pino", "1.1", "0", "", ""}));
        QCOMPARE(g.text(1, 12), QString("Total"));
        // Pino's block comes first although its tree is the last in the data. The Roble block
        // below repeats the header row.
        QCOMPARE(Row(g, 15, 7), Row(g, 10, 7));
        // Average height 43 / 2 = 21.5 goes to the even 22; the coefficient
        // is normalized.
        QCOMPARE(Row(g, 16), (QStringList{"1", "25", "3", "Roble", "16.1", "22", "", ""}));
        QCOMPARE(g.text(1, 17), QString("Total"));
        // Each block's total row is three rows above the next header, and the grid ends one row
        // past the last total.
        QCOMPARE(run.rows.headerRows, (std::vector<int>{10, 15}));
        QCOMPARE(run.rows.totalRows, (std::vector<int>{12, 17}));
        QCOMPARE(g.rowCount(), 18);
    }

    void lotBlockAndNextLot()
    {
        // Lot codes count from 1; a second lot starts two rows after the
        // last "Total" row.
        const Run run = Inventory(kInventoryHead + QStringList{
            "E,Tipo,1,5,0,,,,,,,Alto,Bajo", "H,0,1,0,20240131", "W,0,0,1,1", "D,0,0,1,2,300,3,18",
            "W,0,0,2,2", "D,0,1,1,6,700,1,30", "D,0,1,2,6,710,1,31", "D,0,1,3,5,700,1,32"});
        QVERIFY(run.ok);
        const ResultGrid& g = run.grid;
        QCOMPARE(Row(g, 7, 2), (QStringList{"1", "Norte"}));
        QCOMPARE(Row(g, 8, 2), (QStringList{"Rodal", "Tipo"}));
        // The lot code 1 shows Alto, the first item, while the Rodal column shows the lot number.
        QCOMPARE(Row(g, 9, 2), (QStringList{"1", "Alto"}));
        QCOMPARE(run.rows.headerRows.front(), 12);
        // Tree 1 has 300 mm, which is class 21, and form 2, which picks the coefficient text "
        // 21,2 ".
        QCOMPARE(Row(g, 13, 6), (QStringList{"2", "30", "1", "Haya", "21.2", "18"}));
        QCOMPARE(g.text(1, 14), QString("Total"));
        // The second lot keeps the offsets of the first: the rule moves from row 4 to 17, the lot
        // values from 9 to 22 and the header from 12 to 25.
        QCOMPARE(g.text(1, 17), QString(79, QLatin1Char('_')));
        QCOMPARE(Row(g, 22, 2), (QStringList{"2", "Bajo"}));
        // Classes first, forms within a class.
        QCOMPARE(run.rows.headerRows.back(), 25);
        QCOMPARE(Row(g, 26, 6), (QStringList{"5", "70", "1", "Pino", "61.5", "32"}));
        // The 710 mm tree falls into the same open class as the 700 mm one, so both form-6 trees
        // share one row showing 70. Their mean height of 30.5 rounds to the even 30.
        QCOMPARE(Row(g, 27, 6), (QStringList{"6", "70", "2", "Pino", "61.6", "30"}));
    }

    void lotWhoseFirstTreeIsAbsentIsSkipped()
    {
        // Form 0 marks an absent tree. Because that tree opens the lot, the whole lot yields no
        // block, even though tree 2 is filled.
        const Run run = Inventory(kInventoryHead + QStringList{
            "H,0,1,0,20240131", "W,0,0,1", "D,0,0,1,0,250,2,20", "D,0,0,2,1,250,2,20"});
        QVERIFY(run.ok);
        QCOMPARE(run.grid.rowCount(), 0);
        QVERIFY(run.rows.headerRows.empty());
    }

    void moreThanEightBatchFieldsAreCut()
    {
        // mid(4) keeps the E and M lines of the head, so ten batch fields, F1 to F10, replace its
        // three T lines.
        QStringList lines = {kInventoryHead.first()};
        for (int k = 1; k <= 10; ++k)
            lines << QStringLiteral("T,F%1,0,3,0").arg(k);
        lines += kInventoryHead.mid(4);
        // The batch values are the batch number 1 followed by 2 to 10, so field F8 holds 8.
        lines << "H,0,1,2,3,4,5,6,7,8,9,10" << "W,0,0,1" << "D,0,0,1,1,250,2,20";
        const Run run = Inventory(lines);
        QVERIFY(run.ok);
        // Only eight batch fields fit the eight grid columns, and the ninth is dropped.
        QCOMPARE(run.grid.columnCount(), 8);
        QCOMPARE(run.grid.text(8, 6), QString("F8"));
        QCOMPARE(run.grid.text(8, 7), QString("8"));
        QVERIFY(run.grid.text(9, 6).isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("lines");
        const QStringList head = kInventoryHead + QStringList{"H,0,1,0,20240131", "W,0,0,1"};
        // The species codes 21 and 0 and the form 7 must each make the run fail.
        QTest::newRow("species 21") << head + QStringList{"D,0,0,1,1,250,21,20"};
        QTest::newRow("species 0") << head + QStringList{"D,0,0,1,1,250,0,20"};
        QTest::newRow("form 7") << head + QStringList{"D,0,0,1,7,250,2,20"};
        QTest::newRow("three measure fields")
            << kInventoryHead.mid(0, 8) + QStringList{"H,0,1,0,20240131", "W,0,0,1", "D,0,0,1,1,250,2,20"};
        QTest::newRow("lot without lot record")
            << kInventoryHead + QStringList{"H,0,1,0,20240131", "D,0,0,1,1,250,2,20"};
        QTest::newRow("batch code beyond the list")
            << kInventoryHead + QStringList{"H,0,1,20,20240131", "W,0,0,1", "D,0,0,1,1,250,2,20"};
        QTest::newRow("date not a number")
            << kInventoryHead + QStringList{"H,0,1,0,2024013x", "W,0,0,1", "D,0,0,1,1,250,2,20"};
        QTest::newRow("blank date")
            << kInventoryHead + QStringList{"H,0,1,0,", "W,0,0,1", "D,0,0,1,1,250,2,20"};
        QTest::newRow("lot code 0")
            << kInventoryHead + QStringList{"E,Tipo,1,5,0,,,,,,,Alto", "H,0,1,0,20240131", "W,0,0,1,0",
                                            "D,0,0,1,1,250,2,20"};
    }

    void failures()
    {
        QFETCH(QStringList, lines);
        // Only RunInventory's result is checked; the grid is not inspected.
        QVERIFY(!Inventory(lines).ok);
    }

    // A blank or 0 coefficient is taken, not refused: the inventory runs, and
    // the trees that fall on one are counted by class and form (over lots,
    // absent trees left out). A coefficient that is no number is refused.
    void treesWithoutVolume()
    {
        // Lot 1 has trees at 250 mm and 254 mm (both class 16, form 1), at 104 mm and 60 mm (both
        // class 1, form 2) and at 300 mm (class 21, form 3). It also has an absent tree with form
        // 0. Lot 2 adds one more 250 mm tree with form 1.
        const CalculationStore store = Store(kInventoryHead + QStringList{
            "H,0,1,0,20240131", "W,0,0,1", "D,0,0,1,1,250,2,20", "D,0,0,2,1,254,1,0", "D,0,0,3,2,104,1,15",
            "D,0,0,4,2,60,3,9", "D,0,0,5,3,300,1,20", "D,0,0,6,0,250,1,20", "W,0,0,2", "D,0,1,1,1,250,2,20"});
        CubicTable table = NamedCoefficients();
        table.setText(16, 1, "");      // 250 mm, form 1
        table.setText(1, 2, " 0,0 ");  // 10 cm and below, form 2
        table.setText(2, 1, " ");      // blank, but no tree of it
        const std::vector<TreesWithoutVolume> found = FindTreesWithoutVolume(store, table);
        QCOMPARE(found.size(), size_t(2));
        // Class 1 form 2 counts its two trees and class 16 form 1 counts three, one of them from
        // lot 2. Class 1 comes first, and the blank class 2 cell has no tree, so it is not listed.
        QCOMPARE((QList<int>{found[0].diameterClass, found[0].form, found[0].trees}), (QList<int>{1, 2, 2}));
        QCOMPARE((QList<int>{found[1].diameterClass, found[1].form, found[1].trees}), (QList<int>{16, 1, 3}));
        // Blank and zero texts do not count as unusable, so no cell is reported.
        QVERIFY(!FirstUnusableCoefficient(table));
        ResultGrid grid;
        SpeciesRows rows;
        QVERIFY(RunInventory(store, table, grid, rows));
        // When every cell holds a number, no tree is left without volume.
        QVERIFY(FindTreesWithoutVolume(store, NamedCoefficients()).empty());

        for (const char* bad : {"x", "-1", "1.2.3"}) {
            // Each bad text overwrites the same cell, class 21 form 3, which must then be
            // reported. A negative coefficient such as -1 is refused as well.
            table.setText(21, 3, bad);
            const std::optional<CubicCell> cell = FirstUnusableCoefficient(table);
            QVERIFY2(cell && cell->diameterClass == 21 && cell->form == 3, bad);
        }
    }

    void dateCodesRollOver()
    {
        FieldDef date;
        date.typeCode = 3;
        const QLocale locale = QLocale::system();
        // Date codes are YYYYMMDD and overflow rolls forward: month 13 of 2008 becomes January
        // 2009, and 30 February 2024 becomes 1 March.
        QCOMPARE(ShownBatchValue(date, "20081301"), locale.toString(QDate(2009, 1, 1), QLocale::ShortFormat));
        QCOMPARE(ShownLotValue(date, "20240230"), locale.toString(QDate(2024, 3, 1), QLocale::ShortFormat));
        // A code of "0" yields no value at all.
        QVERIFY(!ShownBatchValue(date, "0"));
    }

    void cubicFileFillsRowsAndKeepsTheRest()
    {
        CubicTable table;
        table.setText(50, 1, "kept");
        QByteArray text = "1,5;2\r\n\r\n;7;;\r\n";
        for (int line = 4; line <= 40; ++line)
            text += "9;8;7;6;5;4;3;2\r\n";
        ReadCubicText(text, table, LanguageBase());
        QCOMPARE(table.text(1, 1), QString("1,5"));
        QCOMPARE(table.text(1, 2), QString("2"));
        QVERIFY(table.text(1, 3).isEmpty());
        QVERIFY(table.text(2, 1).isEmpty());  // an empty line leaves its row
        // An empty field present in the line is stored as a single space, while a field the line
        // lacks leaves the cell untouched.
        QCOMPARE(table.text(3, 1), QString(" "));
        QCOMPARE(table.text(3, 2), QString("7"));
        QCOMPARE(table.text(3, 3), QString(" "));
        QCOMPARE(table.text(40, 6), QString("4"));  // fields beyond the sixth dropped
        // Rows past the 40 lines of the file keep their earlier text.
        QCOMPARE(table.text(50, 1), QString("kept"));

        // Writing always gives 61 lines of six fields. It turns the comma of 1,5 into a point and
        // writes the single-space cells as empty fields.
        const QList<QByteArray> lines = CubicText(table, LanguageBase()).split('\n');
        QCOMPARE(lines.size(), 62);  // 61 lines, each ended by CR LF
        QCOMPARE(lines[0], QByteArray("1.5;2;;;;\r"));
        QCOMPARE(lines[2], QByteArray(";7;;;;\r"));
        QCOMPARE(lines[49], QByteArray("kept;;;;;\r"));
        QCOMPARE(lines[60], QByteArray(";;;;;\r"));
    }

    void cubicFileBeyondItsRows()
    {
        CubicTable table;
        ReadCubicText(QByteArray("1\n").repeated(70) + "x\n", table, LanguageBase());
        QCOMPARE(table.text(61, 1), QString("1"));
    }

    void cubicFileSaveKeepsTheOldFileOnFailure()
    {
        test::TempUserData user;
        const QString path = user.file("cubic.val");
        test::WriteAll(path, "old\r\n");
        CubicTable table;
        // Saving into a directory that does not exist fails.
        QVERIFY(!SaveCubicFile(user.file("missing/cubic.val"), table, LanguageBase()));
        QVERIFY(SaveCubicFile(path, table, LanguageBase()));
        // An empty table saves as 61 lines of six empty fields, replacing the old text.
        QCOMPARE(test::ReadAll(path), QByteArray(";;;;;\r\n").repeated(61));
        CubicTable reread;
        QVERIFY(LoadCubicFile(path, reread, LanguageBase()));
        // Loading a file that does not exist fails.
        QVERIFY(!LoadCubicFile(user.file("none.val"), reread, LanguageBase()));
    }

    void defaultTableIsCopiedAndComplete()
    {
        test::TempUserData user;
        // The first call copies the installed cubic.val into the user's data directory and returns
        // that path.
        const QString path = UserCubicFile();
        QCOMPARE(path, user.file("cubic.val"));
        QCOMPARE(test::ReadAll(path), test::ReadAll(AppPaths::DataFile("cubic.val")));
        CubicTable table;
        QVERIFY(LoadCubicFile(path, table, LanguageBase()));
        // Every coefficient a number, growing with the diameter class.
        for (int f = 1; f <= kCubingFormCount; ++f) {
            double previous = 0;
            for (int c = 1; c <= kDiameterClassCount; ++c) {
                bool ok = false;
                const double value = table.text(c, f).toDouble(&ok);
                QVERIFY2(ok && value > previous, qPrintable(QString("class %1 form %2").arg(c).arg(f)));
                previous = value;
            }
        }
        // The user's copy is kept, edits and all.
        test::WriteAll(path, "1;2;3;4;5;6\r\n");
        // Later calls return the same path and leave the edited copy as it is.
        QCOMPARE(UserCubicFile(), path);
        QCOMPARE(test::ReadAll(path), QByteArray("1;2;3;4;5;6\r\n"));
    }

    // The installed table holds stem volume per metre of height: count x
    // coefficient x mean height must give a real tree's volume. Reference:
    // Laasasenaho's volume functions for pine, spruce and birch.
    void defaultCoefficientsGiveRealVolumes_data()
    {
        QTest::addColumn<double>("diameterCm");
        QTest::addColumn<double>("heightM");
        QTest::newRow("30 cm, 20 m") << 30.0 << 20.0;
        QTest::newRow("20 cm, 17 m") << 20.0 << 17.0;
        QTest::newRow("8 cm, 7 m") << 8.0 << 7.0;  // in the open class of 10 cm and below
    }

    void defaultCoefficientsGiveRealVolumes()
    {
        QFETCH(double, diameterCm);
        QFETCH(double, heightM);
        struct Function {
            const char* species;
            double b0, b1, b2, b3, b4;
        };
        const Function functions[] = {{"pine", 0.036089, 2.01395, 0.99676, 2.07025, -1.07209},
                                      {"spruce", 0.022927, 1.91505, 0.99146, 2.82541, -1.53547},
                                      {"birch", 0.011197, 2.10253, 0.98600, 3.98519, -2.65900}};
        CubicTable table;
        QVERIFY(LoadCubicFile(AppPaths::DataFile("cubic.val"), table, LanguageBase()));
        // 30 cm becomes 300 mm and class 21, 20 cm becomes class 11, and 8 cm becomes class 1.
        // Only form 1 is checked, and a coefficient times the height gives dm3.
        const int diameterClass = DiameterClass(qRound(diameterCm * 10));
        const double volume = table.text(diameterClass, 1).toDouble() * heightM;
        for (const Function& f : functions) {
            const double published = f.b0 * std::pow(diameterCm, f.b1) * std::pow(f.b2, diameterCm)
                                     * std::pow(heightM, f.b3) * std::pow(heightM - 1.3, f.b4);
            // Each of the three reference functions must lie within 15 percent of the table's
            // volume.
            QVERIFY2(qAbs(volume / published - 1) < 0.15,
                     qPrintable(QString("%1: %2 dm3, published %3").arg(f.species).arg(volume).arg(published)));
        }
    }

    // Plausible everywhere: growing with the class, falling with the form,
    // breast-height form factors between 0.25 and 0.7. The open classes hold
    // the coefficient of a typical tree inside them (8 cm for 10 cm and
    // below, 75 cm for 70 cm and above), not of their edge.
    void defaultCoefficientsArePlausible()
    {
        CubicTable table;
        QVERIFY(LoadCubicFile(AppPaths::DataFile("cubic.val"), table, LanguageBase()));
        for (int c = 1; c <= kDiameterClassCount; ++c) {
            // Each class stands for a diameter of c + 9 cm, with 8 cm for class 1 and 75 cm for
            // the last class. For example, class 21 stands for 30 cm.
            const double d = c == 1 ? 8 : c == kDiameterClassCount ? 75 : c + 9;
            // For 30 cm this gives 0.785 x 900 / 100 = 7.07 dm2. Times 10 dm, that is a one-metre
            // cylinder of 70.7 dm3, so the coefficient must lie between 17.7 and 49.5.
            const double basalAreaDm2 = M_PI / 4 * d * d / 100;  // per metre: dm2 x 10 dm
            for (int f = 1; f <= kCubingFormCount; ++f) {
                const double value = table.text(c, f).toDouble();
                const QString where = QString("class %1 form %2: %3").arg(c).arg(f).arg(value);
                const double formFactor = value / (basalAreaDm2 * 10);
                QVERIFY2(formFactor > 0.25 && formFactor < 0.7, qPrintable(where));
                if (c > 1)
                    QVERIFY2(value > table.text(c - 1, f).toDouble(), qPrintable(where));
                if (f > 1)
                    QVERIFY2(value <= table.text(c, f - 1).toDouble(), qPrintable(where));
            }
        }
    }

    // A copy of the first per-metre default, whose open classes were
    // evaluated at their edge, gives way to the current table as well.
    void classEdgesDefaultCopyIsReplaced()
    {
        test::TempUserData user;
        const QString path = user.file("cubic.val");
        const QByteArray edges = test::ReadAll(test::TestDataFile("calc/cubic-2.5.3-class-edges.val"));
        // This checks the fixture's first bytes, so the test runs on the class-edges table it
        // expects.
        QVERIFY(edges.startsWith("4.0;3.9;"));
        QVERIFY(IsEarlierDefaultCubicTable(edges));
        QVERIFY(!IsEarlierDefaultCubicTable(test::ReadAll(AppPaths::DataFile("cubic.val"))));
        test::WriteAll(path, edges);
        // The recognized copy is moved to cubic.val.old, and the installed table takes its place.
        QCOMPARE(PrepareUserCubicFile().replacedCopy, path + ".old");
        QCOMPARE(test::ReadAll(path + ".old"), edges);
        QCOMPARE(test::ReadAll(path), test::ReadAll(AppPaths::DataFile("cubic.val")));
    }

    // A copy of the earlier default (whole-tree volumes) gives way to the
    // current table once, kept beside it; any other table stays.
    void earlierDefaultCopyIsReplacedOnce()
    {
        test::TempUserData user;
        const QString path = user.file("cubic.val");
        const QByteArray earlier = test::ReadAll(test::TestDataFile("calc/cubic-2.5.3.val"));
        QVERIFY(IsEarlierDefaultCubicTable(earlier));
        test::WriteAll(path, earlier);
        test::WriteAll(path + ".old", "a backup of the user's own\r\n");

        const UserCubicTable first = PrepareUserCubicFile();
        QCOMPARE(first.path, path);
        // An existing .old file belongs to the user and stays as it is, so the replaced copy goes
        // to .old2.
        QCOMPARE(first.replacedCopy, path + ".old2");
        QCOMPARE(test::ReadAll(first.replacedCopy), earlier);
        QCOMPARE(test::ReadAll(path + ".old"), QByteArray("a backup of the user's own\r\n"));
        QCOMPARE(test::ReadAll(path), test::ReadAll(AppPaths::DataFile("cubic.val")));
        // A second call finds the current default and replaces nothing.
        QVERIFY(PrepareUserCubicFile().replacedCopy.isEmpty());

        // One changed byte makes it the user's own table.
        QByteArray edited = earlier;
        // Changing only the first byte makes the table the user's own, so it is kept exactly as
        // written.
        edited[0] = '9';
        QVERIFY(!IsEarlierDefaultCubicTable(edited));
        test::WriteAll(path, edited);
        QVERIFY(PrepareUserCubicFile().replacedCopy.isEmpty());
        QCOMPARE(test::ReadAll(path), edited);
    }
};

// Runs the slots without a GUI application; no widget is used here.
QTEST_GUILESS_MAIN(CalcInventoryTest)
#include "tst_calc_inventory.moc"
