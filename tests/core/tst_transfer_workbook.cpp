// The workbook of a transfer, read back cell by cell by an outside reader
// (openpyxl).
#include "TestSupport.h"
#include "app/Language.h"
#include "transfer/TransferParser.h"
#include "transfer/TransferWorkbook.h"
#include "xlsx/WorkbookWriter.h"

#include <QDir>
#include <QJsonObject>
#include <QtTest>

using namespace caliprog;

namespace {

QByteArray Transfer(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

}  // namespace

class TransferWorkbookTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetLanguageBase(kEnglish); }

    void columnLetters()
    {
        const QList<QPair<int, QString>> cases = {{1, "A"},   {26, "Z"},   {27, "AA"},  {52, "AZ"},
                                                   {53, "BA"}, {79, "CA"}, {702, "ZZ"}, {0, ""}};
        for (const auto& [n, name] : cases)
            QCOMPARE(ColumnLetter(n), name);
    }

    void workedExample()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("forest.xlsx");
        const ParsedTransfer t = ParseTransfer(
            test::ReadAll(test::TestDataFile("transfer/example.trf")), TransferLayout::Flat, LanguageBase()).value();
        QVERIFY(WriteTransferWorkbook(t, path));
        const QJsonObject book = test::ReadWorkbookCells(path);
        QCOMPARE(book["sheets"].toInt(), 1);
        const QJsonObject cells = book["cells"].toObject();
        auto check = [&](const char* ref, const char* type, const QVariant& value) {
            const QJsonObject cell = cells[ref].toObject();
            QVERIFY2(!cell.isEmpty(), ref);
            QCOMPARE(cell["t"].toString(), QString(type));
            QCOMPARE(cell["v"].toVariant(), value);
            QCOMPARE(cell["f"].toString(), QString(*type == 'd' ? "m/d/yyyy" : "General"));
        };
        check("A1", "s", "VELKOR CALIPROG");
        check("A2", "s", "Batch");
        check("C2", "s", "Felled");  // the name above a date keeps its text
        check("F2", "s", "Diameter");
        check("A3", "n", 1);
        check("B3", "s", "South");
        check("C3", "d", "2008-03-12");
        check("D3", "n", 1);
        check("E3", "s", "Pine");
        check("F3", "n", 245);
        check("C4", "d", "2008-03-12");
        check("E4", "s", "Spruce");
        QVERIFY(!cells.contains("F4"));
        QVERIFY(!cells.contains("G2"));
        QCOMPARE(cells.size(), 18);

        const QJsonObject widths = book["widths"].toObject();
        QCOMPARE(widths.size(), 79);
        QVERIFY(widths.contains("CA") && !widths.contains("CB"));
        for (const QJsonValue w : widths)
            QVERIFY(w.toDouble() >= 15 && w.toDouble() < 16);
    }

    void typesAndDateColumns()
    {
        // Lot field 1 is a date; batch field 21 and lot field 6 are dates
        // too but never get the date format.
        QStringList lines{"V,2.5.3"};
        for (int i = 1; i <= 21; ++i)
            lines << QString("T,B%1,%2").arg(i).arg(i == 21 ? 3 : 0);
        for (int i = 1; i <= 6; ++i)
            lines << QString("E,L%1,%2").arg(i).arg(i == 1 || i == 6 ? 3 : 0);
        lines << "M,Text,0"
              << "M,Number,0";
        lines << "H,0,007,-1.5,12345678901234567,3e2,.5" + QString(",x").repeated(15) + ",20080312"
              << "W,0,0,18991231,1,1,1,1,20080312"
              << "D,0,0,7a\x01" "b,0.25"
              << "W,0,0,20000101,1,1,1,1,20080312"
              << "D,0,0,c,2";
        QTemporaryDir dir;
        const QString path = dir.filePath("types.xlsx");
        const auto t = ParseTransfer(Transfer(lines), TransferLayout::Flat, LanguageBase());
        QVERIFY(t.ok());
        QCOMPARE(DateColumns(*t), QList<int>{22});
        QVERIFY(WriteTransferWorkbook(*t, path));
        const QJsonObject cells = test::ReadWorkbookCells(path)["cells"].toObject();
        auto type = [&](const char* ref) { return cells[ref].toObject()["t"].toString(); };
        auto value = [&](const char* ref) { return cells[ref].toObject()["v"].toVariant(); };
        QCOMPARE(type("A3"), QString("s"));  // leading zeros stay
        QCOMPARE(value("A3"), QVariant("007"));
        QCOMPARE(value("B3"), QVariant(-1.5));
        QCOMPARE(type("C3"), QString("s"));  // more digits than a double keeps
        QCOMPARE(value("D3"), QVariant(300));
        QCOMPARE(value("E3"), QVariant(0.5));
        QCOMPARE(type("U3"), QString("s"));  // batch field 21: a date text, not a date
        QCOMPARE(cells["U3"].toObject()["f"].toString(), QString("General"));
        // Lot field 1 in column V: a date before March 1900 stays text.
        QCOMPARE(type("V3"), QString("s"));
        QCOMPARE(type("V4"), QString("d"));
        QCOMPARE(value("V4"), QVariant("2000-01-01"));
        QCOMPARE(type("AA3"), QString("s"));  // lot field 6
        // A control character is kept in the workbook's own escape, which
        // spreadsheet applications turn back into the character.
        QCOMPARE(value("AB3"), QVariant(QString("7a_x0001_b")));
        QCOMPARE(value("AC3"), QVariant(0.25));
        QCOMPARE(cells["V2"].toObject()["f"].toString(), QString("General"));
    }

    void failedExportLeavesTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.xlsx");
        test::WriteAll(path, "earlier");
        // A refused transfer has no table to write.
        QVERIFY(!ParseTransfer("V,1.0.0\r\n", TransferLayout::Flat, LanguageBase()).ok());
        QCOMPARE(test::ReadAll(path), QByteArray("earlier"));
        const ParsedTransfer good = ParseTransfer("H,0,1\r\n", TransferLayout::Flat, LanguageBase()).value();
        QVERIFY(!WriteTransferWorkbook(good, dir.filePath("missing/folder.xlsx")));
        // Written in full but not wanted after all (the other layout failed).
        SaveProgress unseen;
        QVERIFY(!WriteTransferWorkbook(good, path, unseen, [] { return false; }));
        QCOMPARE(test::ReadAll(path), QByteArray("earlier"));
        QVERIFY(WriteTransferWorkbook(good, path, unseen, [] { return true; }));
        QVERIFY(test::ReadAll(path).startsWith("PK"));
        // Nothing but the workbook is left in its folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.xlsx"});
    }

    // Built beside its target: no temporary folder is needed, so a full or
    // missing one cannot fail the save.
    void builtBesideItsTarget()
    {
        QTemporaryDir dir;
        const QByteArray earlier = qgetenv("TMPDIR");
        qputenv("TMPDIR", dir.filePath("no-such-folder").toLocal8Bit());
        const ParsedTransfer good =
            ParseTransfer("V,2.5.1\r\nT,Stand,0\r\nH,0,North\r\n", TransferLayout::Flat, LanguageBase()).value();
        const bool written = WriteTransferWorkbook(good, dir.filePath("stand.xlsx")).ok();
        qputenv("TMPDIR", earlier);
        QVERIFY(written);
        const QJsonObject cells = test::ReadWorkbookCells(dir.filePath("stand.xlsx"))["cells"].toObject();
        QCOMPARE(cells["A3"].toObject()["v"].toString(), QString("North"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"stand.xlsx"});
    }
};

QTEST_GUILESS_MAIN(TransferWorkbookTest)
#include "tst_transfer_workbook.moc"
