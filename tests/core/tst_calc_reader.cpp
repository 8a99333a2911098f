/*
 * Checks how LoadCalculationData turns caliper data into a CalculationStore. The V line carries
 * the program identity; T, E and M lines define batch, lot and measure fields; and H, W and D
 * records fill batch values, lot values and tree slots. Data builds the CR LF bytes, LoadBytes and
 * Load pass them on with a calculation number, and Loaded maps the Result to an Outcome. Loaded
 * also moves a ready store into the caller's store, or resets that store on failure.
 */
#include "TestSupport.h"
#include "calc/CalculationStore.h"
#include "app/AppPaths.h"
#include "app/Language.h"
#include "messages/FailureTexts.h"

#include <QtTest>

using namespace caliprog;

namespace {

// A data file from its lines (CR LF after each).
QByteArray Data(const QStringList& lines)
{
    QByteArray data;
    for (const QString& line : lines)
        data += line.toLatin1() + "\r\n";
    return data;
}

// What the tables expect of a load: Ready, or the kind of its failure.
enum class Outcome { Ready, Unreadable, Malformed, WrongProgram };

// The store of a load that is ready; an empty one after a failure.
Outcome Loaded(Result<CalculationStore, LoadFailure> loaded, CalculationStore& store)
{
    // The caller's store is replaced on every load, so a slot that reuses one store never sees
    // records from an earlier load.
    store = loaded ? std::move(*loaded) : CalculationStore();
    if (loaded)
        return Outcome::Ready;
    // Each failure kind maps to its Outcome. WrongProgram breaks out to the shared return below
    // the switch.
    switch (loaded.failure().kind) {
    case LoadFailure::Unreadable: return Outcome::Unreadable;
    case LoadFailure::Malformed: return Outcome::Malformed;
    case LoadFailure::WrongProgram: break;
    }
    return Outcome::WrongProgram;
}

Outcome LoadBytes(const QByteArray& data, CalculationStore& store, int calculation = kInventoryCalculation)
{
    return Loaded(LoadCalculationData(calculation, data, LanguageBase()), store);
}

Outcome Load(const QStringList& lines, CalculationStore& store, int calculation = kInventoryCalculation)
{
    return LoadBytes(Data(lines), store, calculation);
}

// The sixth field of this V line is the program number that the load compares against the
// requested calculation.
const QString kInventoryVersion = QStringLiteral("V,2.5.1,INVENT,Inventario,0,1,1,0000,");

}  // namespace

class CalcReaderTest : public QObject {
    Q_OBJECT
private slots:
    // English is set as the language base once, before any slot runs.
    void initTestCase() { SetLanguageBase(kEnglish); }

    void programIdentity_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("calculation");
        QTest::addColumn<Outcome>("status");
        QTest::newRow("1") << QStringList{kInventoryVersion} << 1 << Outcome::Ready;
        // The sixth field is compared as a number: 01 and 1.0 equal 1, while 0.6, 1.4 and 40000 do
        // not. Text such as x, 1x or a blank field is malformed rather than another program's.
        QTest::newRow("01") << QStringList{"V,2.5.1,A,B,0,01"} << 1 << Outcome::Ready;
        QTest::newRow("2") << QStringList{"V,2.5.1,A,B,0,2"} << 1 << Outcome::WrongProgram;
        QTest::newRow("x") << QStringList{"V,2.5.1,A,B,0,x"} << 1 << Outcome::Malformed;
        QTest::newRow("blank") << QStringList{"V,2.5.1,A,B,0,,1"} << 1 << Outcome::Malformed;
        QTest::newRow("1.0") << QStringList{"V,2.5.1,A,B,0,1.0"} << 1 << Outcome::Ready;
        QTest::newRow("0.6 is not 1") << QStringList{"V,2.5.1,A,B,0,0.6"} << 1 << Outcome::WrongProgram;
        QTest::newRow("1.4 is not 1") << QStringList{"V,2.5.1,A,B,0,1.4"} << 1 << Outcome::WrongProgram;
        QTest::newRow("40000") << QStringList{"V,2.5.1,A,B,0,40000"} << 1 << Outcome::WrongProgram;
        QTest::newRow("1x") << QStringList{"V,2.5.1,A,B,0,1x"} << 1 << Outcome::Malformed;
        // A V line too short to reach the sixth field, or no V line at all, counts as another
        // program. kAnyCalculation accepts any program and also data with no V line.
        QTest::newRow("short V") << QStringList{"V,2.5.1,A"} << 1 << Outcome::WrongProgram;
        QTest::newRow("no V") << QStringList{"H,0,1"} << 1 << Outcome::WrongProgram;
        QTest::newRow("stock, no V") << QStringList{"H,0,1"} << kAnyCalculation << Outcome::Ready;
        QTest::newRow("stock, other program") << QStringList{"V,2.5.1,A,B,0,7"} << kAnyCalculation
                                              << Outcome::Ready;
        QTest::newRow("last V counts") << QStringList{"V,2.5.1,A,B,0,3", kInventoryVersion} << 1
                                       << Outcome::Ready;
    }

    void programIdentity()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, calculation);
        QFETCH(Outcome, status);
        CalculationStore store;
        QCOMPARE(Load(lines, store, calculation), status);
    }

    // Data measured with a ready table carry its V line: the inventory takes
    // the inventory table's and refuses the stock table's as another
    // program's, which the stock report takes.
    void readyTablesIdentities()
    {
        const auto firstLine = [](const char* name) {
            // Only the text before the first CR, the V line of the ready table, is loaded.
            return QString::fromLatin1(test::ReadAll(AppPaths::ReadyTablesDir() + "/" + name).split('\r').first());
        };
        CalculationStore store;
        QCOMPARE(Load({firstLine("inventory.prg")}, store), Outcome::Ready);
        QCOMPARE(Load({firstLine("stock.prg")}, store), Outcome::WrongProgram);
        QCOMPARE(Load({firstLine("stock.prg")}, store, kAnyCalculation), Outcome::Ready);
    }

    void everyReadRebuildsTheStore()
    {
        CalculationStore store;
        QCOMPARE(Load({kInventoryVersion, "T,Batch,0,3,0", "H,0,2,7"}, store), Outcome::Ready);
        // Slot 0 of a batch holds its own number, so H,0,2,7 stores "2" there.
        QCOMPARE(store.batchValues(2)[0], QString("2"));
        // A file without V after one that passed: nothing of the first stays.
        QCOMPARE(Load({"H,0,1"}, store), Outcome::WrongProgram);
        QVERIFY(store.programIdentity().isEmpty());
        QVERIFY(store.batchValues(2)[0].isEmpty());
        // After the failed load the store is default-built, and it still reports one header
        // definition, with an empty name.
        QCOMPARE(store.headerDefCount(), 1);
        QVERIFY(store.headerDef(1).name.isEmpty());
    }

    void statusTexts()
    {
        // A wrong program has its own text, while malformed and unreadable data share one.
        QCOMPARE(LoadFailureText({LoadFailure::WrongProgram}), Tx(191));
        QCOMPARE(LoadFailureText({LoadFailure::Malformed}), Tx(186));
        QCOMPARE(LoadFailureText({LoadFailure::Unreadable}), Tx(186));
        CalculationStore store;
        // A file that cannot be opened is reported as Unreadable.
        QCOMPARE(Loaded(LoadCalculationFile(1, test::TestDataFile("calc/no-such-file.raw"), LanguageBase()), store),
                 Outcome::Unreadable);
    }

    void definitions()
    {
        CalculationStore store;
        // Definitions give the name, type code, length and decimals, then further numbers. T lines
        // carry four reserved fields and take list items from the twelfth field on. M lines carry
        // minimum, maximum, step, unit, default, sample frequency and askIf, with items from the
        // thirteenth field.
        QCOMPARE(Load({kInventoryVersion, "T,Zona,1,5,0,12ab,,,note,,,Norte,,Sur",
                       "T,Fecha,3,8,0", "E,Rodal,0,3,0",
                       "M,Especie,1,0,0,0,20,1,,5,0,,Pino,Roble", "M,Altura,0,2,1.5,0,60,1,m,x,0,ask"},
                      store),
                 Outcome::Ready);
        QCOMPARE(store.headerDefCount(), 2);
        const FieldDef& zona = store.headerDef(1);
        QCOMPARE(zona.name, QString("Zona"));
        QCOMPARE(zona.typeCode, qint16(1));
        QCOMPARE(zona.length, qint16(5));
        QCOMPARE(zona.reserved1, 12);           // lenient: the leading number
        QCOMPARE(zona.reserved4, QString("note"));
        QCOMPARE(zona.item(1), QString("Norte"));
        QCOMPARE(zona.item(2), QString(" "));   // an empty field between commas
        QCOMPARE(zona.item(3), QString("Sur"));
        QCOMPARE(zona.item(4), QString());      // past the end of the line
        QCOMPARE(store.lotDefCount(), 1);
        QCOMPARE(store.measureDefCount(), 2);
        QCOMPARE(store.measureDef(1).maximum, 20);
        QCOMPARE(store.measureDef(1).defaultValue, qint16(5));
        QCOMPARE(store.measureDef(1).item(2), QString("Roble"));
        QCOMPARE(store.measureDef(2).decimals, qint16(2));  // 1.5 to the even 2
        // Unlike the minimum, a default that is no number is read as 0 rather than refusing the
        // file.
        QCOMPARE(store.measureDef(2).defaultValue, qint16(0));
        QCOMPARE(store.measureDef(2).askIf, QString("ask"));
    }

    void malformedRecords_data()
    {
        QTest::addColumn<QString>("line");
        // Batches run 1 to 15 in H records and 0 to 14 in W and D records. Lots run 1 to 30 in W
        // records and 0 to 29 in D records. Any blank or non-numeric tree value is malformed.
        QTest::newRow("type code not a number") << "T,Zona,x,5,0";
        QTest::newRow("blank type code") << "E,Rodal,,3,0";
        QTest::newRow("measure minimum not a number") << "M,A,0,1,0,low,9,1";
        QTest::newRow("type code beyond 16 bits") << "T,Zona,40000,5,0";
        QTest::newRow("batch 0") << "H,0,0,1";
        QTest::newRow("batch 16") << "H,0,16,1";
        QTest::newRow("batch not a number") << "H,0,x,1";
        QTest::newRow("lot record of batch 16") << "W,15,0,1";
        QTest::newRow("lot 31") << "W,0,0,31";
        QTest::newRow("lot 0") << "W,0,0,0";
        QTest::newRow("tree of lot 31") << "D,0,30,1,2";
        QTest::newRow("tree of batch 16") << "D,15,0,1,2";
        QTest::newRow("empty field inside a tree") << "D,0,0,1,2,,4";
        QTest::newRow("tree value not a number") << "D,0,0,1,2,x";
        QTest::newRow("tree without values") << "D,0,0";
        // Twenty-eight values after the batch number fit, and a twenty-ninth is refused. The same
        // holds for lot values, while tree records take thirty values after their first field.
        QTest::newRow("29 batch values") << "H,0,1" + QString(",v").repeated(29);
        QTest::newRow("29 lot values") << "W,0,0,1" + QString(",v").repeated(29);
        QTest::newRow("31 tree values") << "D,0,0,1" + QString(",5").repeated(31);
    }

    void malformedRecords()
    {
        QFETCH(QString, line);
        CalculationStore store;
        QCOMPARE(Load({kInventoryVersion, line}, store), Outcome::Malformed);
        const auto loaded =
            LoadCalculationData(kInventoryCalculation, Data({"", kInventoryVersion, line}), LanguageBase());
        QVERIFY(!loaded.ok());
        QCOMPARE(loaded.failure().line, 3);  // the empty line counts
    }

    // Each definition has one value or tree slot: 30 fit, a 31st is refused
    // instead of reaching into the next batch's slots.
    void definitionsBeyondTheSlots_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::newRow("batch fields") << "T,F,0,3,0";
        QTest::newRow("lot fields") << "E,F,0,3,0";
        QTest::newRow("measure fields") << "M,F,0,3,0,0,999,1";
    }

    void definitionsBeyondTheSlots()
    {
        QFETCH(QString, definition);
        QStringList lines{kInventoryVersion};
        for (int i = 0; i < kMaxDefinitions; ++i)
            lines << definition;
        // One batch, lot and tree record give the definitions values to fill.
        lines << "H,0,1,a" << "W,0,0,1,b" << "D,0,0,1,2";
        CalculationStore store;
        QCOMPARE(Load(lines, store), Outcome::Ready);
        // One more definition at the front makes kMaxDefinitions + 1.
        lines.insert(1, definition);
        QCOMPARE(Load(lines, store), Outcome::Malformed);
    }

    // The editor leaves the limits of a text field blank; the caliper holds
    // them as 0.
    void blankDefinitionNumbersReadAsZero()
    {
        CalculationStore store;
        // A field holding only spaces counts as blank too, as in the E line.
        QCOMPARE(Load({kInventoryVersion, "T,Stand,1,,,,,,,,,", "E,Plot,0, , ",
                       "M,Especie,1,8,,,,,,,1,,Pino,Abeto"},
                      store),
                 Outcome::Ready);
        QCOMPARE(store.headerDef(1).length, qint16(0));
        QCOMPARE(store.lotDef(1).decimals, qint16(0));
        const MeasureDef& species = store.measureDef(1);
        QCOMPARE(species.length, qint16(8));
        QCOMPARE(species.minimum, 0);
        QCOMPARE(species.maximum, 0);
        QCOMPARE(species.step, qint16(0));
        QCOMPARE(species.sampleFrequency, qint16(1));
        QCOMPARE(species.item(1), QString("Pino"));
    }

    void longestRecordsThatFit()
    {
        CalculationStore store;
        QCOMPARE(Load({kInventoryVersion, "H,0,1" + QString(",v").repeated(28),
                       "W,0,0,1" + QString(",w").repeated(28), "D,0,0,1" + QString(",5").repeated(30)},
                      store),
                 Outcome::Ready);
        QCOMPARE(store.batchValues(1)[28], QString("v"));
        QCOMPARE(store.batchValues(1)[29], QString("0"));  // the read past the end
        QCOMPARE(store.lotValues(1, 1)[28], QString("w"));
        // The thirty values fill slots 0 to 29, and the first tree field, here 1, goes to slot 30.
        QCOMPARE(store.tree(1, 1, 1)[29], 5);
        QCOMPARE(store.tree(1, 1, 1)[30], 1);
    }

    void batchRecordSlots()
    {
        // H,x,3,A,,C: the empty field and the read past the end take slots.
        CalculationStore inventory;
        QCOMPARE(Load({kInventoryVersion, "H,x,3,A,,C"}, inventory), Outcome::Ready);
        const ValueSlots& values = inventory.batchValues(3);
        QCOMPARE(values[0], QString("3"));
        QCOMPARE(values[1], QString("A"));
        QCOMPARE(values[2], QString("0"));
        QCOMPARE(values[3], QString("C"));
        QCOMPARE(values[4], QString("0"));
        QCOMPARE(values[5], QString());

        CalculationStore stock;
        QCOMPARE(Load({"H,x,3,A,,C"}, stock, kAnyCalculation), Outcome::Ready);
        // Under kAnyCalculation the empty field and the read past the end stay empty strings
        // rather than "0". In both loads the second field of the H record is skipped.
        QCOMPARE(stock.batchValues(3)[2], QString());
        QCOMPARE(stock.batchValues(3)[3], QString("C"));
        QCOMPARE(stock.batchValues(3)[4], QString());
    }

    void lotRecordSlots()
    {
        // Batches count from 0 in lot records; blank values are always "0".
        for (int calculation : {kInventoryCalculation, kAnyCalculation}) {
            CalculationStore store;
            // Batch 2 counted from 0 is batch 3. The third field is skipped, and the lot number 30
            // fills slot 0.
            QCOMPARE(Load({kInventoryVersion, "W,2,x,30,Norte,,4.5"}, store, calculation), Outcome::Ready);
            const ValueSlots& values = store.lotValues(3, 30);
            QCOMPARE(values[0], QString("30"));
            QCOMPARE(values[1], QString("Norte"));
            QCOMPARE(values[2], QString("0"));
            QCOMPARE(values[3], QString("4.5"));
            QCOMPARE(values[4], QString("0"));
        }
    }

    void treesAreNumberedFromEachBatchOrLotRecord()
    {
        CalculationStore store;
        QCOMPARE(Load({kInventoryVersion, "H,0,1", "W,0,0,1", "D,0,0,11,1,250,2,20", "D,0,0,12,1,260,2,21",
                       "D,0,0,13,2,270,1,22,", "W,0,0,2", "D,0,1,21,3,300,3,18"},
                      store),
                 Outcome::Ready);
        // The first tree fields 11, 12 and 13 are stored in slot 30, not used as positions. Lot 1
        // has three trees, and treeRange gives 3.
        QCOMPARE(store.treeRange(), 3);
        const TreeRecord& third = store.tree(1, 1, 3);
        QCOMPARE(third[30], 13);  // measure field 1
        QCOMPARE(third[0], 2);
        QCOMPARE(third[1], 270);
        QCOMPARE(third[3], 22);
        QCOMPARE(third[4], 0);  // a trailing comma adds nothing
        QCOMPARE(store.tree(1, 2, 1)[30], 21);
        // The smaller lot's trees beyond its count are absent.
        QCOMPARE(store.tree(1, 2, 2)[0], 0);
        QCOMPARE(store.tree(1, 2, 3)[30], 0);
        QCOMPARE(store.filledTrees(1, 2).size(), size_t(1));
    }

    void treeNamesItsOwnBatchAndLot()
    {
        // The tree counter runs on from the last batch or lot record; the
        // tree lands in the batch and lot its own record names.
        CalculationStore store;
        QCOMPARE(Load({kInventoryVersion, "W,0,0,1", "D,0,0,1,5", "D,1,4,2,6"}, store), Outcome::Ready);
        // Counted from 0, batch 1 and lot 4 are batch 2 and lot 5. The counter stands at 2 there,
        // so position 1 of that lot stays empty.
        QCOMPARE(store.tree(2, 5, 2)[0], 6);
        QCOMPARE(store.tree(2, 5, 1)[0], 0);
    }

    void otherLinesAreSkipped()
    {
        CalculationStore store;
        // Only upper-case T opens a definition. Lower-case t, unknown letters, empty lines and N
        // lines are passed over without failing the load.
        QCOMPARE(Load({kInventoryVersion, "t,Lower,x", "X,whatever", "", "N,note", "T,Real,0,3,0"}, store),
                 Outcome::Ready);
        QCOMPARE(store.headerDefCount(), 1);
        QCOMPARE(store.headerDef(1).name, QString("Real"));
    }

    void alternativeLotRecordAndLineEnds()
    {
        // 0xD2 ("Ò" in windows-1252) opens a lot record as "W" does; lines
        // may end in CR, LF or CR LF.
        CalculationStore store;
        const QByteArray data = kInventoryVersion.toLatin1() + "\rH,0,1\n\xD2,0,0,4,Sur\r\nD,0,3,1,9";
        QCOMPARE(LoadBytes(data, store, 1), Outcome::Ready);
        QCOMPARE(store.lotValues(1, 4)[1], QString("Sur"));
        // The D record names lot 3 counted from 0, which is lot 4, the one opened by the 0xD2
        // line.
        QCOMPARE(store.tree(1, 4, 1)[0], 9);
    }

    void caliperLettersAreMapped()
    {
        // The caliper writes Ä and ä at their code page 437 bytes.
        CalculationStore store;
        const QByteArray data = "M,Laji,1,0,0,0,0,0,,0,0,,M\x84nty,Kuusi\r\n";
        // The data has no V line, so it loads under kAnyCalculation.
        QCOMPARE(LoadBytes(data, store, kAnyCalculation), Outcome::Ready);
        QCOMPARE(store.measureDef(1).item(1), QString::fromUtf8("Mänty"));
    }
};

QTEST_GUILESS_MAIN(CalcReaderTest)
#include "tst_calc_reader.moc"
