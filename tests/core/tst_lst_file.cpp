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
    void init() { SetLanguageBase(kEnglish); }

    void lineKIsRowK()
    {
        const QStringList rows = ReadListData("Pine\r\n  Spruce  \r\n\r\nBirch", LanguageBase());
        QCOMPARE(rows.size(), 20);
        QCOMPARE(rows.mid(0, 4), (QStringList{"Pine", "  Spruce  ", "", "Birch"}));
        // Rows after the last line count as blank.
        QCOMPARE(rows.mid(4), QStringList(16, " "));
    }

    void onlyTwentyLinesAreTaken()
    {
        QByteArray bytes;
        for (int i = 1; i <= 25; ++i)
            bytes += "Item" + QByteArray::number(i) + "\r\n";
        const QStringList rows = ReadListData(bytes, LanguageBase());
        QCOMPARE(rows.size(), 20);
        QCOMPARE(rows.last(), QString("Item20"));
    }

    void writesNonBlankRowsUntrimmed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("species.lst");
        QStringList rows(20, " ");
        rows[0] = "Pine";
        rows[2] = "  Spruce  ";
        rows[3] = "   ";
        QVERIFY(WriteListFile(path, rows, LanguageBase()));
        QCOMPARE(ReadAll(path), QByteArray("Pine\r\n  Spruce  \r\n"));
        // Loaded again, the blank row between them is gone.
        QCOMPARE(ReadListFile(path, LanguageBase())->mid(0, 3), (QStringList{"Pine", "  Spruce  ", " "}));

        QVERIFY(WriteListFile(path, QStringList(20, ""), LanguageBase()));
        QCOMPARE(ReadAll(path), QByteArray());
    }

    void failuresKeepWhatWasThere()
    {
        QTemporaryDir dir;
        QVERIFY(!ReadListFile(dir.filePath("missing.lst"), LanguageBase()));
        const auto written = WriteListFile(dir.filePath("no/such/dir.lst"), {"A"}, LanguageBase());
        QVERIFY(!written);
        QVERIFY(!written.failure().reason.isEmpty());
        const QString path = dir.filePath("kept.lst");
        WriteAll(path, "Old\r\n");
        QVERIFY(!WriteListFile(dir.path(), {"A"}, LanguageBase()));  // a folder cannot be replaced
        QCOMPARE(ReadAll(path), QByteArray("Old\r\n"));
    }

    void inTheLanguagesCodePage()
    {
        test::LanguageGuard czech(kCzech);
        QTemporaryDir dir;
        const QString path = dir.filePath("cz.lst");
        QVERIFY(WriteListFile(path, {QString::fromUtf8("Smrk ztepilý"), QString::fromUtf8("Borovice")}, LanguageBase()));
        QCOMPARE(ReadAll(path), QByteArray("Smrk ztepil\xFD\r\nBorovice\r\n"));
        QCOMPARE(ReadListFile(path, LanguageBase())->first(), QString::fromUtf8("Smrk ztepilý"));
    }
};

QTEST_GUILESS_MAIN(ListFileTest)
#include "tst_lst_file.moc"
