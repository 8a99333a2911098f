/*
 * Checks how caliper files are recognised. ClassifyCaliperData judges raw bytes into uses, turned
 * into letters by Letters for compact comparison. ClassifyCaliperFile does the same from a path.
 * IsCaliperFileName judges by name alone. The desktop's MIME database judges by name and content.
 * initTestCase has to run before any MIME look-up: it points XDG_DATA_HOME and XDG_DATA_DIRS at a
 * temporary folder holding the program's own package and, when it can be copied, the system's
 * freedesktop package.
 */
#include "TestSupport.h"
#include "calc/CaliperFile.h"
#include "app/Language.h"
#include "program/ProgramFile.h"

#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>

using namespace caliprog;

namespace {

QByteArray Data(const QString& name)
{
    return test::ReadAll(test::TestDataFile(name));
}

// The uses as "t" (table), "c" (convert), "i" (inventory), "s" (stock).
QString Letters(const CaliperFileUses& uses)
{
    QString letters;
    if (uses.table)
        letters += 't';
    if (uses.convert)
        letters += 'c';
    if (uses.inventory)
        letters += 'i';
    if (uses.stock)
        letters += 's';
    // The order is fixed as t, c, i, s, so a row that is both convert and stock reads "cs" and
    // never "sc"; the expected strings in the data rows rely on this order.
    return letters;
}

}  // namespace

class FileTypesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A MIME database as an installation makes it: our types in one
        // folder with the system's, set before the first look-up. (Qt
        // takes a glob of an earlier folder over the same glob of a later
        // one, which no installed database does.)
        QVERIFY(mimeHome_.isValid());
        const QString packages = mimeHome_.filePath("share/mime/packages");
        QVERIFY(QDir().mkpath(packages));
        QVERIFY(QFile::copy(QStringLiteral(CALIPROG_SOURCE_DIR "/packaging/caliprog-mime.xml"),
                            packages + "/caliprog.xml"));
        // A failed copy here only leaves systemTypes_ false, so the MIME test skips instead of
        // failing; the copy of the program's own package above must succeed.
        systemTypes_ = QFile::copy("/usr/share/mime/packages/freedesktop.org.xml", packages + "/freedesktop.org.xml");
        // The home folder is never created, so the MIME types come only from the packages under
        // share.
        qputenv("XDG_DATA_HOME", mimeHome_.filePath("home").toUtf8());
        qputenv("XDG_DATA_DIRS", mimeHome_.filePath("share").toUtf8());
    }

    void usesByContent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("uses");
        const QByteArray transfer = Data("transfer/example.trf");
        QTest::newRow("table") << Data("editor/sample.prg") << "t";
        QTest::newRow("transfer") << transfer << "cs";
        // Bytes appended after the transfer as kept must leave its uses unchanged.
        QTest::newRow("transfer as kept, end mark and all") << transfer + "\x13" "\r\n-" << "cs";
        QTest::newRow("inventory data") << Data("calc/inventory.raw") << "cis";
        QTest::newRow("stock data") << Data("calc/stock.raw") << "cs";
        // Field lines with no measured lines make a table only, not data to convert.
        QTest::newRow("transfer of a table, nothing measured")
            << QByteArray("V,2.5.1\r\nT,Batch,0,3,0\r\nM,Diameter,0\r\n\x13") << "t";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("other text") << QByteArray("Vendor,Price\r\nPine,12\r\n") << "";
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << "";
    }

    void usesByContent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, uses);
        QCOMPARE(Letters(ClassifyCaliperData(bytes, kEnglish)), uses);
    }

    // A table as the editor saves it ends with the caliper's words on W
    // lines; those are no lot records, in any language's words.
    void tablesWithWordsAreTables_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        for (const char* ready : {"inventory.prg", "stock.prg"})
            QTest::newRow(ready) << test::ReadAll(QStringLiteral(CALIPROG_SOURCE_DIR "/data/tables/") + ready);
        const auto read = ReadProgramFile(test::TestDataFile("editor/sample.prg"), kEnglish);
        QVERIFY(read.ok());
        for (const LanguageOption& language : LanguageOptions()) {
            const auto bytes = ProgramFileBytes(read->program, language.base);
            QVERIFY(bytes.ok());
            QTest::newRow(language.caption) << *bytes;
        }
        const auto empty = ProgramFileBytes(CaliperProgram(), kEnglish);
        QVERIFY(empty.ok());
        QTest::newRow("new table, no fields") << *empty;
    }

    void tablesWithWordsAreTables()
    {
        QFETCH(QByteArray, bytes);
        // A saved program with no T, E or M line after a newline is expected to class as nothing,
        // as the new empty table row shows; any such line makes it "t".
        const bool fields = bytes.contains("\nT,") || bytes.contains("\nE,") || bytes.contains("\nM,");
        QCOMPARE(Letters(ClassifyCaliperData(bytes, kEnglish)), fields ? "t" : "");
        // Data after the words is still data.
        QVERIFY(ClassifyCaliperData(bytes + "H,1,1\r\nD,1,1,250\r\n", kEnglish).table == false);
    }

    void fileThatCannotBeRead()
    {
        QTemporaryDir dir;
        // A missing file and a folder path both give an empty result, while a readable stock file
        // gives uses with stock set.
        QVERIFY(!ClassifyCaliperFile(dir.filePath("gone.raw"), kEnglish));
        QVERIFY(!ClassifyCaliperFile(dir.path(), kEnglish));
        const auto read = ClassifyCaliperFile(test::TestDataFile("calc/stock.raw"), kEnglish);
        QVERIFY(read && read->stock);
    }

    void namesTakenDropped()
    {
        // The .prg, .raw and .dat extensions match in any letter case and with a folder in front;
        // the name must end in the extension, so a.prg.bak and a bare prg fail.
        for (const char* name : {"a.prg", "A.PRG", "/x/stand.raw", "t.Dat"})
            QVERIFY2(IsCaliperFileName(name), name);
        for (const char* name : {"a.txt", "prg", "a.prg.bak", "a.xlsx", ""})
            QVERIFY2(!IsCaliperFileName(name), name);
    }

    // The desktop's view of the same files, through the installed MIME
    // types: .dat and .raw are ours only when the contents say so.
    void mimeTypesJudgeByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        const QByteArray transfer = Data("transfer/example.trf");
        const QString data = "application/x-caliprog-data";
        QTest::newRow("table") << "stand.prg" << Data("editor/sample.prg") << "application/x-caliprog-program";
        QTest::newRow("table, upper case") << "STAND.PRG" << Data("editor/sample.prg")
                                           << "application/x-caliprog-program";
        QTest::newRow("transfer") << "transfer-20260312.dat" << transfer << data;
        QTest::newRow("raw data") << "STAND.RAW" << Data("calc/inventory.raw") << data;
        // A .raw or .dat file gets the program's type only by content. The camera file must still
        // get the system's type, which needs the freedesktop package copied in initTestCase.
        QTest::newRow("camera raw") << "photo.raw" << QByteArray("IIU\0\x08\0\0\0", 8) << "image/x-panasonic-rw";
        QTest::newRow("another program's .dat") << "game.dat" << QByteArray("\x01\x02\x03\x04junk", 8) << "";
    }

    void mimeTypesJudgeByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        if (!systemTypes_)
            QSKIP("no shared-mime-info database on this system");
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        test::WriteAll(path, bytes);
        const QMimeType found = QMimeDatabase().mimeTypeForFile(path);
        // An empty expected type only rules out the program's own types; whatever else the
        // database reports is accepted.
        if (type.isEmpty())
            QVERIFY2(!found.name().startsWith("application/x-caliprog"), qPrintable(found.name()));
        else
            QCOMPARE(found.name(), type);
    }

private:
    // Lives as long as the test object, so the copied packages stay on disk for every MIME
    // look-up.
    QTemporaryDir mimeHome_;
    // True only when the system's freedesktop package was copied; mimeTypesJudgeByContent reads it
    // to decide whether to skip.
    bool systemTypes_ = false;
};

QTEST_GUILESS_MAIN(FileTypesTest)
#include "tst_file_types.moc"
