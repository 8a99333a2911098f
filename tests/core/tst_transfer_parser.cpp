/*
 * Tests ParseTransfer, which turns the bytes of a caliper transfer (definition lines V, T, E and
 * M, then H, W and D records) into a ResultGrid in a flat or a block layout, along with start
 * columns, type codes and date columns. The helpers build CR LF terminated transfers and put a
 * shared set of definitions before each test's records. They also flatten every grid row into one
 * "|"-joined string, so a whole layout compares as a list of strings. initTestCase sets English
 * before any test runs, so names and failure texts compare against English strings; only the
 * version test switches to German, inside a guard. Failures are checked by their kind, their line
 * and their rendered texts.
 */
#include "TestSupport.h"
#include "app/Language.h"
#include "messages/FailureTexts.h"
#include "transfer/TransferParser.h"

#include <QtTest>

using namespace caliprog;

namespace {

// Every line, the last one included, ends in CR LF. toLatin1 gives one byte per character, so
// texts built here must stay within Latin-1.
QByteArray Transfer(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// Each row as its cells joined by "|", trailing empty cells left off.
QStringList Rows(const ResultGrid& grid)
{
    QStringList rows;
    // Rows and columns count from 1, and text takes the column first.
    for (int r = 1; r <= grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= grid.columnCount(); ++c)
            cells << grid.text(c, r);
        // Trailing empties are dropped so a row's string does not depend on how wide the grid
        // grew: in a 7-column grid the row 1, South, date, 1, Spruce would otherwise read
        // "1|South|date|1|Spruce||".
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Dates appear in the system locale's short format, so expected cells are built the same way and
// the tests pass on any machine locale.
QString ShortDate(int y, int m, int d)
{
    return QLocale::system().toString(QDate(y, m, d), QLocale::ShortFormat);
}

// A version the parser accepts, three batch fields (T), one lot field (E) and two measurement
// fields (M). Code 1 marks a list field whose entries trail the line, such as Stand with North and
// South, and code 3 marks a date field, Felled.
const QStringList kDefinitions = {
    "V,2.5.1",
    "T,Batch,0,3,0",
    "T,Stand,1,5,0,,,,,,,North,South",
    "T,Felled,3,8,0",
    "E,Lot,0,3,0",
    "M,Species,1,0,0,0,0,0,0,0,0,0,Pine,Spruce",
    "M,Diameter,0",
};

// Only the records vary per test, so the definitions are put in front and the language is the one
// set in initTestCase.
Result<ParsedTransfer, TransferFailure> Parse(const QStringList& records, TransferLayout layout,
                                              const QStringList& definitions = kDefinitions)
{
    return ParseTransfer(Transfer(definitions + records), layout, LanguageBase());
}

}  // namespace

class TransferParserTest : public QObject {
    Q_OBJECT
private slots:
    // Expected names and failure texts below are English, such as "Error on transferfile".
    void initTestCase() { SetLanguageBase(kEnglish); }

    void workedExampleFlat()
    {
        const auto t = ParseTransfer(
            test::ReadAll(test::TestDataFile("transfer/example.trf")), TransferLayout::Flat, LanguageBase());
        QVERIFY(t.ok());
        // Row 1 is the banner, row 2 the names of all fields, then one row per tree with the batch
        // and lot values repeated; the second tree has no diameter, so its row ends at Species.
        QCOMPARE(t->grid.rowCount(), 4);
        QCOMPARE(t->grid.columnCount(), 7);
        const QString date = ShortDate(2008, 3, 12);
        QCOMPARE(Rows(t->grid), (QStringList{"VELKOR CALIPROG",
                                            "Batch|Stand|Felled|Lot|Species|Diameter",
                                            "1|South|" + date + "|1|Pine|245",
                                            "1|South|" + date + "|1|Spruce"}));
        QCOMPARE(t->grid.date(3, 4), QDate(2008, 3, 12));  // a copied date is still a date
        QVERIFY(!t->grid.date(2, 3).isValid());
        // The batch block starts at column 1 and the lot block at column 4, after the three batch
        // fields; the batch type code at index 2 belongs to Felled.
        QCOMPARE(t->batchStartCols, QList<int16_t>{1});
        QCOMPARE(t->lotStartCols, QList<int16_t>{4});
        QCOMPARE(t->batchTypeCodes[2], QString("3"));
        QCOMPARE(DateColumns(*t), QList<int>{3});
    }

    void workedExampleBlock()
    {
        const auto t = ParseTransfer(
            test::ReadAll(test::TestDataFile("transfer/example.trf")), TransferLayout::Block, LanguageBase());
        QVERIFY(t.ok());
        // Each record kind gets its own block of a name row and value rows, with an empty row
        // before each block: banner, blank, batch names, batch values, blank, Lot, 1, blank,
        // measure names, two trees.
        QCOMPARE(t->grid.rowCount(), 11);
        QCOMPARE(t->grid.columnCount(), 4);
        QCOMPARE(Rows(t->grid),
                 (QStringList{"VELKOR CALIPROG", "", "Batch|Stand|Felled",
                              "1|South|" + ShortDate(2008, 3, 12), "", "Lot", "1", "", "Species|Diameter",
                              "Pine|245", "Spruce"}));
    }

    void flatLotRowsShareAndRepeat()
    {
        const auto t = Parse({"H,0,1,1,20080312", "W,0,0,1", "D,0,0,1,10", "W,0,0,2",
                              "D,0,1,2,20", "H,1,2,2,20080313", "D,1,0,1,30"},
                             TransferLayout::Flat);
        QVERIFY(t.ok());
        const QString d1 = ShortDate(2008, 3, 12), d2 = ShortDate(2008, 3, 13);
        // A lot value carries over to later trees until the next lot record, but not into a new
        // batch: the tree after the second H record has an empty lot cell.
        QCOMPARE(Rows(t->grid).mid(2), (QStringList{"1|North|" + d1 + "|1|Pine|10",
                                                   "1|North|" + d1 + "|2|Spruce|20",
                                                   "2|South|" + d2 + "||Pine|30"}));
        // Two lots and two batches still record the lot block's start only once.
        QCOMPARE(t->lotStartCols, QList<int16_t>{4});
    }

    void flatTreeWithNewKeysKeepsTheTreeBefore()
    {
        // Keys change without a batch or lot record between: the second tree
        // gets a row of its own instead of overwriting the first.
        const auto t = Parse({"H,0,1,1,20080312", "W,0,0,1", "D,0,0,1,10", "D,0,1,2,20",
                              "D,0,1,1,30"},
                             TransferLayout::Flat);
        const QString d = ShortDate(2008, 3, 12);
        QCOMPARE(Rows(t->grid).mid(2), (QStringList{"1|North|" + d + "|1|Pine|10",
                                                   "1|North|" + d + "|1|Spruce|20",
                                                   "1|North|" + d + "|1|Pine|30"}));
        // The block layout gives each key pair its block, as before.
        const auto b = Parse({"H,0,1,1,20080312", "W,0,0,1", "D,0,0,1,10", "D,0,1,2,20"},
                             TransferLayout::Block);
        // mid(7) skips the banner and the batch and lot blocks; each new key pair then opens a
        // measurement block with its own name row.
        QCOMPARE(Rows(b->grid).mid(7), (QStringList{"", "Species|Diameter", "Pine|10", "",
                                                   "Species|Diameter", "Spruce|20"}));
    }

    void blockBatchWithTheLastTreeKeyHasNoNameRow()
    {
        // The D record uses key 5, the same key as the later H record; the expected rows show that
        // batch's values after an empty row with no name row before them.
        const auto t = Parse({"H,0,1,1,20080312", "D,5,0,1,10", "H,5,2,2,20080313"},
                             TransferLayout::Block);
        QCOMPARE(Rows(t->grid).mid(1),
                 (QStringList{"", "Batch|Stand|Felled", "1|North|" + ShortDate(2008, 3, 12), "",
                              "Species|Diameter", "Pine|10", "", "2|South|" + ShortDate(2008, 3, 13)}));
        QCOMPARE(t->batchStartCols, QList<int16_t>{1});
    }

    void flatWithoutBatchRecord()
    {
        // Without an H record there are no batch columns, so the measurement names start at column
        // 1; the record with key 1 gets a row of its own.
        const auto t = Parse({"D,0,0,1,10", "D,0,0,2,20", "D,1,0,2,30"}, TransferLayout::Flat);
        QVERIFY(t.ok());
        QCOMPARE(Rows(t->grid), (QStringList{"VELKOR CALIPROG", "Species|Diameter", "Pine|10",
                                            "Spruce|20", "Spruce|30"}));
        QVERIFY(t->batchStartCols.isEmpty());
    }

    // Record orders the flat layout meets: no record is lost or covered,
    // and a name row holds names only.
    void flatRecordOrders_data()
    {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("rows");  // from the name row on
        const QString d = ShortDate(2008, 3, 12);
        const QString names = "Batch|Stand|Felled|Lot|Species|Diameter";
        QTest::newRow("a lot after trees of the batch")
            << QStringList{"H,0,1,1,20080312", "D,0,0,1,250", "W,0,0,7", "D,0,6,1,310", "D,0,6,1,320"}
            << QStringList{names, "1|North|" + d + "||Pine|250", "1|North|" + d + "|7|Pine|310",
                           "1|North|" + d + "|7|Pine|320"};
        QTest::newRow("a lot after trees, the keys unchanged")
            << QStringList{"H,0,1,1,20080312", "D,0,0,1,250", "W,0,0,7", "D,0,0,1,310"}
            << QStringList{names, "1|North|" + d + "||Pine|250", "1|North|" + d + "|7|Pine|310"};
        QTest::newRow("a lot before any batch")
            << QStringList{"W,0,0,7", "D,0,6,1,250", "D,0,6,2,260"}
            << QStringList{names, "|||7|Pine|250", "|||7|Spruce|260"};
        QTest::newRow("a lot before any batch, then a batch")
            << QStringList{"W,0,0,7", "D,0,6,1,250", "H,1,2,2,20080312", "W,0,0,8", "D,1,7,1,260"}
            << QStringList{names, "|||7|Pine|250", "2|South|" + d + "|8|Pine|260"};
        QTest::newRow("two lots, then trees with new keys")
            << QStringList{"H,0,1,1,20080312", "W,0,0,1", "W,0,0,2", "D,0,1,2,20"}
            << QStringList{names, "1|North|" + d + "|1", "1|North|" + d + "|2|Spruce|20"};
        QTest::newRow("a batch without trees between others")
            << QStringList{"H,0,1,1,20080312", "H,1,2,2,20080312", "D,1,0,1,30"}
            << QStringList{"Batch|Stand|Felled||Species|Diameter", "1|North|" + d,
                           "2|South|" + d + "||Pine|30"};
        // Values beyond the fields widen their block in every row.
        QTest::newRow("a batch with a value beyond its fields")
            << QStringList{"H,0,1,1,20080312,x", "W,0,0,7", "D,0,6,1,250", "H,1,2,2,20080312", "D,1,0,1,30"}
            << QStringList{"Batch|Stand|Felled||Lot|Species|Diameter", "1|North|" + d + "|x|7|Pine|250",
                           "2|South|" + d + "|||Pine|30"};
        QTest::newRow("a wider batch later")
            << QStringList{"H,0,1,1,20080312", "W,0,0,7", "D,0,6,1,250", "H,1,2,2,20080312,x,y", "D,1,0,1,30"}
            << QStringList{"Batch|Stand|Felled|||Lot|Species|Diameter", "1|North|" + d + "|||7|Pine|250",
                           "2|South|" + d + "|x|y||Pine|30"};
        QTest::newRow("a lot with a value beyond its fields")
            << QStringList{"H,0,1,1,20080312", "W,0,0,7,x", "D,0,6,1,250", "W,0,0,8", "D,0,7,2,260"}
            << QStringList{"Batch|Stand|Felled|Lot||Species|Diameter", "1|North|" + d + "|7|x|Pine|250",
                           "1|North|" + d + "|8||Spruce|260"};
        // With no batch, the lot column comes first, and the tree that arrives before the lot
        // record leaves it empty.
        QTest::newRow("trees first, then a lot")
            << QStringList{"D,0,0,1,10", "W,0,0,7", "D,0,6,2,20"}
            << QStringList{"|Species|Diameter", "|Pine|10", "7|Spruce|20"};
    }

    void flatRecordOrders()
    {
        QFETCH(QStringList, records);
        QFETCH(QStringList, rows);
        const auto t = Parse(records, TransferLayout::Flat);
        // The failure detail is read only when parsing failed, and it becomes the message if the
        // check fails.
        QVERIFY2(t.ok(), qPrintable(t ? QString() : t.failure().detail));
        // mid(1) drops the banner, so the expected list begins at the name row.
        QCOMPARE(Rows(t->grid).mid(1), rows);
    }

    // The workbook's date columns follow the names, however wide the
    // values before them and whichever names came first.
    void lotDateColumnAfterAWideBatch()
    {
        // One batch field and two lot fields, the second a date. The H record carries two values
        // beyond its field, so the batch block spans columns 1 to 3, Lot lands at 4 and the date
        // field Felled at 5.
        const QStringList definitions{"V,2.5.1", "T,Batch,0", "E,Lot,0", "E,Felled,3", "M,Diameter,0"};
        const auto t = Parse({"H,0,1,x,y", "W,0,0,7,20080312"}, TransferLayout::Flat, definitions);
        QVERIFY(t.ok());
        QCOMPARE(Rows(t->grid).mid(1), (QStringList{"Batch|||Lot|Felled", "1|x|y|7|" + ShortDate(2008, 3, 12)}));
        QCOMPARE(DateColumns(*t), QList<int>{5});
        QCOMPARE(t->grid.date(5, 3), QDate(2008, 3, 12));

        // A tree before the lot record puts Diameter's name and a row of its own in place first,
        // yet the lot's date column is still 5.
        const auto treeFirst = Parse({"H,0,1,x,y", "D,0,0,5", "W,0,0,7,20080312"}, TransferLayout::Flat, definitions);
        QVERIFY(treeFirst.ok());
        QCOMPARE(Rows(treeFirst->grid).mid(1), (QStringList{"Batch|||Lot|Felled|Diameter", "1|x|y|||5",
                                                            "1|x|y|7|" + ShortDate(2008, 3, 12)}));
        QCOMPARE(DateColumns(*treeFirst), QList<int>{5});
    }

    // Each case is one record, the grid column to check and the text expected in row 3, the first
    // value row.
    void values_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expected");
        // Batch values: Batch (plain), Stand (list), Felled (date).
        QTest::newRow("choice 2.5 picks entry 2") << "H,0,1,2.5,20080312" << 2 << "South";
        QTest::newRow("choice 1.5 picks entry 2") << "H,0,1,1.5,20080312" << 2 << "South";
        // Choice 3 is past the two-entry list but within the 20-entry limit, so it yields an empty
        // cell instead of a failure; 21 fails in transferErrors_data.
        QTest::newRow("choice beyond the list") << "H,0,1,3,20080312" << 2 << "";
        // For a batch list field, choice 0, a blank or text each yield a single space, not an
        // empty cell.
        QTest::newRow("choice 0") << "H,0,1,0,20080312" << 2 << " ";
        QTest::newRow("blank choice") << "H,0,1,,20080312" << 2 << " ";
        QTest::newRow("text choice") << "H,0,1,x,20080312" << 2 << " ";
        QTest::newRow("plain value as read") << "H,0, 007 ,1,20080312" << 1 << "007";
        QTest::newRow("month 13 rolls over") << "H,0,1,1,20081301" << 3 << ShortDate(2009, 1, 1);
        QTest::newRow("day 0 rolls back") << "H,0,1,1,20080300" << 3 << ShortDate(2008, 2, 29);
        QTest::newRow("unset date") << "H,0,1,1,00000000" << 3 << ShortDate(1999, 11, 30);
        QTest::newRow("value beyond the fields") << "H,0,1,1,20080312,extra" << 4 << "extra";
        // Measurement values: Species (list), Diameter (plain), from column 5.
        QTest::newRow("measure 0") << "D,0,0,1,0" << 6 << "";
        QTest::newRow("measure 0.0") << "D,0,0,1,0.0" << 6 << "";
        QTest::newRow("measure text") << "D,0,0,1,abc" << 6 << "";
        QTest::newRow("measure 0.5") << "D,0,0,1,0.5" << 6 << "0.5";
        QTest::newRow("measure choice 3.5 picks 4") << "D,0,0,3.5,1" << 5 << "";
        QTest::newRow("measure choice 2") << "D,0,0,2,1" << 5 << "Spruce";
        QTest::newRow("measure choice 0") << "D,0,0,0,1" << 5 << "";
        QTest::newRow("measure beyond the fields") << "D,0,0,1,1,0.25" << 7 << "0.25";
    }

    void values()
    {
        QFETCH(QString, record);
        QFETCH(int, column);
        QFETCH(QString, expected);
        QStringList records{"H,0,1,1,20080312", "W,0,0,1"};
        // A batch record replaces the default batch; any other record follows a default batch and
        // lot, so the measurement columns are 5 (Species) and 6 (Diameter).
        if (record.startsWith('H'))
            records = {record};
        else
            records << record;
        const auto t = Parse(records, TransferLayout::Flat);
        QVERIFY2(t.ok(), qPrintable(t ? QString() : t.failure().detail));
        QCOMPARE(t->grid.text(column, 3), expected);
    }

    void valuesBeyondTheFieldsKeepTheirColumns()
    {
        // The record carries three values beyond the fields, all zero. They leave the grid one
        // column wider than the six named columns, 7 in all.
        const auto zeros = Parse({"H,0,1,1,20080312", "D,0,0,1,1,0,0,0"}, TransferLayout::Flat);
        QCOMPARE(zeros->grid.columnCount(), 7);  // the names' columns and one more
        // A nonzero third extra value keeps its own column: 6 named columns plus 3 extra gives
        // column 9.
        const auto grown = Parse({"H,0,1,1,20080312", "D,0,0,1,1,0,0,9"}, TransferLayout::Flat);
        QCOMPARE(grown->grid.columnCount(), 9);
        QCOMPARE(grown->grid.text(9, 3), QString("9"));
    }

    void choiceHalvesGoToEven()
    {
        QStringList list;
        for (int i = 1; i <= 20; ++i)
            list << QString("e%1").arg(i);
        // A single list field with 20 entries, the most a list may hold, so its column is 1 and
        // the values start in row 3.
        const QStringList defs{"V,2.5.0", "M,Pick,1,0,0,0,0,0,0,0,0,0," + list.join(',')};
        const auto t =
            Parse({"D,0,0,2.5", "D,0,0,3.5", "D,0,0,19.5", "D,0,0,20.5", "D,0,0,0.6"}, TransferLayout::Flat, defs);
        QVERIFY(t.ok());
        // 2.5 gives e2 and 3.5 gives e4 (halves to even), 19.5 and 20.5 both give e20, and 0.6
        // gives e1.
        QCOMPARE(Rows(t->grid).mid(2), (QStringList{"e2", "e4", "e20", "e20", "e1"}));
    }

    void transferErrors_data()
    {
        QTest::addColumn<QStringList>("lines");
        QStringList tooManyBatch, tooManyLot, tooManyMeasure;
        // One past each limit: 21 batch fields, 6 lot fields, 31 measurement fields and 20 list
        // entries are allowed.
        for (int i = 0; i < 22; ++i)
            tooManyBatch << QString("T,B%1,0").arg(i);
        for (int i = 0; i < 7; ++i)
            tooManyLot << QString("E,L%1,0").arg(i);
        for (int i = 0; i < 32; ++i)
            tooManyMeasure << QString("M,M%1,0").arg(i);
        QStringList list21;
        for (int i = 0; i < 21; ++i)
            list21 << QString("x%1").arg(i);
        QTest::newRow("22 batch fields") << tooManyBatch;
        QTest::newRow("7 lot fields") << tooManyLot;
        QTest::newRow("32 measure fields") << tooManyMeasure;
        QTest::newRow("21 list entries") << QStringList{"T,S,1,0,0,,,,,,," + list21.join(',')};
        QTest::newRow("choice 21") << kDefinitions + QStringList{"H,0,1,21,20080312"};
        // 20.5 rounds to 20, which is allowed, but 20.6 rounds to 21, which is past the limit.
        QTest::newRow("choice 20.5 is 20, 20.6 is 21") << kDefinitions + QStringList{"H,0,1,20.6,20080312"};
        QTest::newRow("choice 0.4 rounds to 0") << kDefinitions + QStringList{"D,0,0,0.4,1"};
        QTest::newRow("choice 0.5 rounds to 0") << kDefinitions + QStringList{"H,0,1,0.5,20080312"};
        QTest::newRow("date not a number") << kDefinitions + QStringList{"H,0,1,1,2008ab12"};
        QTest::newRow("blank date") << kDefinitions + QStringList{"H,0,1,1,,5"};
        QTest::newRow("short date") << kDefinitions + QStringList{"H,0,1,1,2008"};
        QTest::newRow("version without a dot") << QStringList{"V,25"};
        QTest::newRow("version dot before blank") << QStringList{"V,2.5 beta"};
        QTest::newRow("blank version") << QStringList{"V,,2.5.1"};
        // Record values have the same limits as the fields: H has one key before its values, W and
        // D have two.
        QTest::newRow("22 batch values") << QStringList{"H,0" + QString(",1").repeated(22)};
        QTest::newRow("7 lot values") << QStringList{"W,0,0" + QString(",1").repeated(7)};
        QTest::newRow("32 measure values") << QStringList{"D,0,0" + QString(",1").repeated(32)};
    }

    void transferErrors()
    {
        QFETCH(QStringList, lines);
        // Each case must fail the same way in both layouts; comparing Tx(186) with the English
        // literal ties that entry to the text shown.
        for (TransferLayout layout : {TransferLayout::Flat, TransferLayout::Block}) {
            const auto t = ParseTransfer(Transfer(lines), layout, LanguageBase());
            QVERIFY(!t.ok());
            QCOMPARE(t.failure().kind, TransferFailure::BadTransfer);
            QCOMPARE(TransferFailureText(t.failure()), Tx(186));
            QCOMPARE(TransferFailureText(t.failure()), QString("Error on transferfile"));
        }
    }

    void limitsThemselvesAreFine()
    {
        // Exactly at each limit: 21 batch values, 6 lot values and 31 measurement values all
        // parse.
        QStringList lines{"V,2.5.3", "H,0" + QString(",1").repeated(21), "W,0,0" + QString(",1").repeated(6),
                          "D,0,0" + QString(",1").repeated(31)};
        QVERIFY(ParseTransfer(Transfer(lines), TransferLayout::Flat, LanguageBase()).ok());
    }

    void version_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("caliper");  // empty: accepted
        // The version is taken after the last blank and cut at its last dot, and the part before
        // that dot must equal the PC's "2.5": "Caliper 2.5.9" gives 2.5 and passes, while "2.4.0"
        // gives 2.4 and "2.5" alone gives 2.
        QTest::newRow("2.5.1") << "V,2.5.1" << "";
        QTest::newRow("after the last blank") << "V,Caliper 2.5.9,x" << "";
        QTest::newRow("2.5 alone is 2") << "V,2.5" << "2";
        QTest::newRow("2.4.0") << "V,2.4.0" << "2.4";
        QTest::newRow("2.50.1") << "V, 2.50.1" << "2.50";
    }

    void version()
    {
        QFETCH(QString, line);
        QFETCH(QString, caliper);
        // The H record gives the transfer a record, so it is not refused as having none and only
        // the version decides the result.
        const auto t = ParseTransfer(Transfer({line, "H,0,1"}), TransferLayout::Flat, LanguageBase());
        if (caliper.isEmpty()) {
            QVERIFY(t.ok());
            return;
        }
        QVERIFY(!t.ok());
        QCOMPARE(t.failure().kind, TransferFailure::VersionMismatch);
        QVERIFY(TransferFailureText(t.failure()).startsWith(Tx(187) + "\n"));
        QCOMPARE(TransferFailureText(t.failure()),
                 "Caliper and Pc version not compatible!\nCal v." + caliper + "\nPc v.2.5");
        // The guard switches to German for the rest of the scope; the same failure now renders in
        // German, so the text is built when asked for and not stored at parsing.
        test::LanguageGuard german(kGerman);
        QVERIFY(TransferFailureText(t.failure()).startsWith("Versionen von Kluppe und PC"));
    }

    void linesAndCharacters()
    {
        // CR alone ends a line too; a lot record may begin with the byte 0xD2;
        // the caliper's byte 0x84 is an ä.
        QByteArray bytes = "V,2.5.1\rT,N\x84me,0\r\nE,Lot,0\r\nH,0,x\r\xD2,0,0,7\r\nD,0,0,";
        const auto t = ParseTransfer(bytes, TransferLayout::Flat, LanguageBase());
        QVERIFY(t.ok());
        QCOMPARE(Rows(t->grid), (QStringList{"VELKOR CALIPROG", QString::fromUtf8("Näme|Lot"), "x|7"}));
    }

    // Every line end a cable, a terminal program or an editor may leave
    // reads as the CR LF the caliper sends.
    void lineEndVariants_data()
    {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("CR") << QByteArray("\r");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("LF CR") << QByteArray("\n\r");
        QTest::newRow("CR LF LF") << QByteArray("\r\n\n");
        QTest::newRow("CR CR LF") << QByteArray("\r\r\n");
    }

    void lineEndVariants()
    {
        QFETCH(QByteArray, lineEnd);
        const QList<QByteArray> lines = {"V,2.5.1", "T,Stand,0", "E,Plot,0", "M,Dia,0", "M,Height,0",
                                         "H,0,A1", "W,0,0,4", "D,0,0,250,21", "D,0,0,310,24"};
        for (TransferLayout layout : {TransferLayout::Block, TransferLayout::Flat}) {
            // The CR LF form is the reference; every variant must give the same rows in both
            // layouts.
            const auto original = ParseTransfer(lines.join("\r\n") + "\r\n", layout, LanguageBase());
            const auto variant = ParseTransfer(lines.join(lineEnd) + lineEnd, layout, LanguageBase());
            QVERIFY(original.ok() && variant.ok());
            QCOMPARE(Rows(variant->grid), Rows(original->grid));
            // More than three rows proves that records were read, so the two grids cannot match
            // merely by both being empty past the banner.
            QVERIFY(Rows(original->grid).size() > 3);
        }
    }

    // Nothing the caliper sends: refused, never an output of the banner only.
    void transfersWithoutRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("only line ends") << QByteArray("\r\n\r\n");
        // Lines whose first field is no known record letter count as no records at all.
        QTest::newRow("junk") << QByteArray("hello\r\nx,1,2\r\n");
    }

    void transfersWithoutRecords()
    {
        QFETCH(QByteArray, bytes);
        const auto t = ParseTransfer(bytes, TransferLayout::Block, LanguageBase());
        QVERIFY(!t.ok());
        QCOMPARE(t.failure().kind, TransferFailure::NoRecords);
        QCOMPARE(TransferFailureText(t.failure()), Tx(389));
    }

    // Where and why a transfer was refused, for the command line.
    void failuresNameTheirLine()
    {
        const auto t =
            ParseTransfer("V,2.5.1\r\nT,A,1,0,,,,,,,," + QByteArray(",x").repeated(21) + "\r\n", TransferLayout::Flat, LanguageBase());
        QVERIFY(!t.ok());
        QCOMPARE(t.failure().line, 2);
        QCOMPARE(TransferFailureTextWithPlace(t.failure()), "line 2: " + Tx(186) + ": value list with more than 20 entries");
        const auto version = ParseTransfer("\r\nV,1.0.1\r\n", TransferLayout::Flat, LanguageBase());
        QCOMPARE(version.failure().line, 2);
        QVERIFY(TransferFailureTextWithPlace(version.failure()).startsWith("line 2: "));
    }

    void dateColumns_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("columns");
        // Date columns are the flat grid columns of batch and lot fields with type code 3: batch
        // fields A to C sit at 1 to 3 and the lot field at 4.
        const QString h = "H,0,1,20080312,20080312";
        QTest::newRow("batch field 2, lot field 1")
            << QStringList{"T,A,0", "T,B,3", "T,C,0", "E,L,3", h, "W,0,0,20080312"} << QList<int>{2, 4};
        QTest::newRow("no lot record") << QStringList{"T,A,0", "T,B,3", "E,L,3", h} << QList<int>{2};
        // A blank code on field B keeps C's code 3 from counting, so no date column is reported.
        QTest::newRow("a blank type code stops the count")
            << QStringList{"T,A,0", "T,B,", "T,C,3", h} << QList<int>{};
        QTest::newRow("type code 3.0") << QStringList{"T,A,3.0", "H,0,20080312"} << QList<int>{1};
        QStringList batch21, lot6;
        for (int i = 1; i <= 21; ++i)
            batch21 << QString("T,B%1,%2").arg(i).arg(i == 21 ? 3 : 0);
        for (int i = 1; i <= 6; ++i)
            lot6 << QString("E,L%1,%2").arg(i).arg(i == 6 ? 3 : 0);
        // Even at the field limits, a code 3 on the 21st batch field or the 6th lot field is never
        // reported as a date column.
        QTest::newRow("batch field 21 and lot field 6 never")
            << batch21 + lot6
                   + QStringList{"H,0" + QString(",1").repeated(20) + ",20080312",
                                 "W,0,0" + QString(",1").repeated(5) + ",20080312"}
            << QList<int>{};
    }

    void dateColumns()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, columns);
        const auto t = ParseTransfer(Transfer(lines), TransferLayout::Flat, LanguageBase());
        QVERIFY2(t.ok(), qPrintable(t ? QString() : t.failure().detail));
        QCOMPARE(DateColumns(*t), columns);
    }

    void endMarker()
    {
        // Only the bytes before the first 0x13 are kept; input without one comes back whole.
        QCOMPARE(CutAtEndMarker("ab\x13" "cd\x13"), QByteArrayView("ab"));
        QCOMPARE(CutAtEndMarker("abc"), QByteArrayView("abc"));
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is defined in this source file.
QTEST_GUILESS_MAIN(TransferParserTest)
#include "tst_transfer_parser.moc"
