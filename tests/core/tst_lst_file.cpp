/*
 * Tests reading and writing list files of 20 rows, one item per line. Reading pads to 20 rows with
 * " ", takes only the first 20 lines, finds UTF-8 by its byte-order mark or by valid non-ASCII
 * UTF-8 and falls back to the language's code page, blanks and reports lines holding a comma, and
 * cuts items to a typing limit. Writing leaves out blank rows, keeps the others untrimmed, and on
 * failure leaves what was on disk.
 */
#include "TestSupport.h"
#include "app/Language.h"
#include "program/ListFile.h"

#include <QtTest>

using namespace caliprog;
using test::ReadAll;
using test::WriteAll;

class ListFileTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test; encodings and itemsHeldAsTyped pass their own base, the others read
    // LanguageBase().
    void init() { SetLanguageBase(kEnglish); }

    void lineKIsRowK()
    {
        // The third argument is the typing limit; at 10 nothing here is cut. An empty line stays
        // "", while padding rows are " ".
        const QStringList rows = ReadListData("Pine\r\n  Spruce  \r\n\r\nBirch", LanguageBase(), 10).rows;
        QCOMPARE(rows.size(), 20);
        QCOMPARE(rows.mid(0, 4), (QStringList{"Pine", "  Spruce  ", "", "Birch"}));
        // Rows after the last line count as blank.
        QCOMPARE(rows.mid(4), QStringList(16, " "));
    }

    void onlyTwentyLinesAreTaken()
    {
        QByteArray bytes;
        // 25 lines are given, but only the first 20 become rows, so the last row is Item20.
        for (int i = 1; i <= 25; ++i)
            bytes += "Item" + QByteArray::number(i) + "\r\n";
        const QStringList rows = ReadListData(bytes, LanguageBase(), 10).rows;
        QCOMPARE(rows.size(), 20);
        QCOMPARE(rows.last(), QString("Item20"));
    }

    void writesNonBlankRowsUntrimmed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("species.lst");
        // Rows of spaces count as blank and are not written, so after reloading, Spruce moves up
        // from index 2 to index 1.
        QStringList rows(20, " ");
        rows[0] = "Pine";
        rows[2] = "  Spruce  ";
        rows[3] = "   ";
        QVERIFY(WriteListFile(path, rows, LanguageBase()));
        QCOMPARE(ReadAll(path), QByteArray("Pine\r\n  Spruce  \r\n"));
        // Loaded again, the blank row between them is gone.
        QCOMPARE(ReadListFile(path, LanguageBase(), 10)->rows.mid(0, 3), (QStringList{"Pine", "  Spruce  ", " "}));

        // Writing all-empty rows still succeeds and gives an empty file.
        QVERIFY(WriteListFile(path, QStringList(20, ""), LanguageBase()));
        QCOMPARE(ReadAll(path), QByteArray());
    }

    void failuresKeepWhatWasThere()
    {
        QTemporaryDir dir;
        QVERIFY(!ReadListFile(dir.filePath("missing.lst"), LanguageBase(), 10));
        // A failed write carries a reason to show.
        const auto written = WriteListFile(dir.filePath("no/such/dir.lst"), {"A"}, LanguageBase());
        QVERIFY(!written);
        QVERIFY(!written.failure().reason.isEmpty());
        const QString path = dir.filePath("kept.lst");
        WriteAll(path, "Old\r\n");
        // Writing over a folder fails, and the file written beside it keeps its bytes.
        QVERIFY(!WriteListFile(dir.path(), {"A"}, LanguageBase()));  // a folder cannot be replaced
        QCOMPARE(ReadAll(path), QByteArray("Old\r\n"));
    }

    void inTheLanguagesCodePage()
    {
        // Under Czech, writing uses its code page, so ý becomes the single byte ReadAll shows, and
        // reading under the same base gives the text back.
        test::LanguageGuard czech(kCzech);
        QTemporaryDir dir;
        const QString path = dir.filePath("cz.lst");
        QVERIFY(WriteListFile(path, {QString::fromUtf8("Smrk ztepilý"), QString::fromUtf8("Borovice")}, LanguageBase()));
        QCOMPARE(ReadAll(path), QByteArray("Smrk ztepil\xFD\r\nBorovice\r\n"));
        QCOMPARE(ReadListFile(path, LanguageBase(), 20)->rows.first(), QString::fromUtf8("Smrk ztepilý"));
    }

    // UTF-8 by its byte-order mark, or by being valid UTF-8 that is not plain
    // ASCII; anything else in the language's code page.
    void encodings_data()
    {
        // The base goes in as an int and is passed to ReadListData as the language.
        QTest::addColumn<int>("base");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        const QStringList polish{QString::fromUtf8("Łódź"), QString::fromUtf8("Sosna")};
        QTest::newRow("UTF-8 with BOM")
            << int(kEnglish) << QByteArray("\xEF\xBB\xBF" "\xC5\x81\xC3\xB3" "d\xC5\xBA\r\nSosna\r\n")
                                        << polish;
        QTest::newRow("UTF-8 without BOM") << int(kPolish) << QByteArray("\xC5\x81\xC3\xB3" "d\xC5\xBA\r\nSosna")
                                           << polish;
        // The mark is dropped even when the text after it is plain ASCII.
        QTest::newRow("BOM before plain ASCII") << int(kEnglish) << QByteArray("\xEF\xBB\xBFPine\r\n")
                                                << QStringList{"Pine"};
        QTest::newRow("windows-1250 under Polish") << int(kPolish) << QByteArray("\xA3\xF3" "d\x9F\r\nSosna\r\n")
                                                   << polish;
        QTest::newRow("windows-1252 under Finnish")
            << int(kFinnish) << QByteArray("M\xE4nty\r\nKoivu") << QStringList{QString::fromUtf8("Mänty"), "Koivu"};
        // Looks like a UTF-8 sequence start, but is not one: the code page.
        QTest::newRow("windows-1252 that is not UTF-8")
            << int(kGerman) << QByteArray("Fu\xDF\r\n") << QStringList{QString::fromUtf8("Fuß")};
        // A last byte that could start a UTF-8 sequence but has nothing after it is read in the
        // code page.
        QTest::newRow("windows-1252 ending like a cut UTF-8 sequence")
            << int(kGerman) << QByteArray("Stra\xDF") << QStringList{QString::fromUtf8("Straß")};
        QTest::newRow("windows-1251 under Russian")
            << int(kRussian) << QByteArray("\xC5\xEB\xFC") << QStringList{QString::fromUtf8("Ель")};
        QTest::newRow("plain ASCII") << int(kCzech) << QByteArray("Buk\r\nDub\r\n") << QStringList{"Buk", "Dub"};
    }

    void encodings()
    {
        QFETCH(int, base);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        const LoadedList list = ReadListData(bytes, base, 10);
        QCOMPARE(list.rows.mid(0, rows.size()), rows);
        // Rows after the given ones must be the " " padding.
        QCOMPARE(list.rows.mid(rows.size()), QStringList(20 - rows.size(), " "));
        // No row in this table holds a comma, so nothing is refused.
        QVERIFY(list.refused.isEmpty());
    }

    // Loaded items are held to what typing allows: a line with a comma is
    // not taken and its row stays blank (later items keep their codes), a
    // long line is cut to the editor's typing limit.
    void itemsHeldAsTyped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("refusedLines");
        QTest::newRow("comma") << QByteArray("Pine\r\nSpruce,Fir\r\nBirch\r\n") << 10
                               << QStringList{"Pine", " ", "Birch"} << QList<int>{2};
        QTest::newRow("commas alone and last") << QByteArray(",\r\nOak\r\nA,B") << 10
                                               << QStringList{" ", "Oak", " "} << QList<int>{1, 3};
        // Leading spaces count toward the limit: "  Spruce  " cut to 8 keeps both spaces and
        // "Spruce".
        QTest::newRow("measure list, 8") << QByteArray("Twelve chars\r\n  Spruce  \r\n") << 8
                                         << QStringList{"Twelve c", "  Spruce"} << QList<int>{};
        QTest::newRow("header list, 10") << QByteArray("Twelve chars\r\n") << 10 << QStringList{"Twelve cha"}
                                         << QList<int>{};
    }

    void itemsHeldAsTyped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, limit);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, refusedLines);
        const LoadedList list = ReadListData(bytes, kEnglish, limit);
        QCOMPARE(list.rows.mid(0, rows.size()), rows);
        QList<int> lines;
        for (const RefusedListLine& refused : list.refused)
            lines << refused.line;
        QCOMPARE(lines, refusedLines);
        // The refused entry keeps the line's text, comma included.
        if (!list.refused.isEmpty())
            QVERIFY(list.refused.first().text.contains(','));
    }
};

QTEST_GUILESS_MAIN(ListFileTest)
#include "tst_lst_file.moc"
