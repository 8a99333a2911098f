// The row-by-row workbook writer, read back by an outside reader (openpyxl)
// and, for its zip container, byte by byte.
#include "TestSupport.h"
#include "xlsx/StreamingWorkbook.h"

#include <QJsonObject>
#include <QtEndian>
#include <QtTest>

#include <cmath>

using namespace caliprog;

namespace {

// Layout shared by the first two tests. lastRow 7 and lastColumn 80 match the furthest row and
// column that cellsReadBackAsWritten writes (row 7, and column 80, which reads back as CB).
// wideColumns 3 matches the widths read back for A, B and C.
StreamingWorkbook::Layout SmallLayout()
{
    StreamingWorkbook::Layout layout;
    layout.dateFormat = "m/d/yyyy";
    layout.wideColumns = 3;
    layout.columnWidth = 15;
    layout.lastRow = 7;
    layout.lastColumn = 80;
    return layout;
}

// The extra-field lengths of the local headers, in order.
QList<int> LocalExtraLengths(const QByteArray& zip)
{
    QList<int> lengths;
    qsizetype at = 0;
    // Both readers take a little-endian field at an offset from `at`, the start of the current
    // local header, which the loop below moves forward.
    const auto u16 = [&](qsizetype o) { return qFromLittleEndian<quint16>(zip.constData() + at + o); };
    const auto u32 = [&](qsizetype o) { return qFromLittleEndian<quint32>(zip.constData() + at + o); };
    // Walks local file headers back to back from the start of the zip, ending at the first record
    // without the local header signature; in an ordinary zip that is the central directory. Per
    // the zip format, offset 26 holds the name length, 28 the extra length and 18 the compressed
    // size, so one entry spans 30 + name + extra + data. The walk relies on each local header
    // carrying its compressed size.
    while (at + 30 <= zip.size() && u32(0) == 0x04034b50) {
        lengths << u16(28);
        at += 30 + u16(26) + u16(28) + u32(18);
    }
    return lengths;
}

}  // namespace

class StreamingWorkbookTest : public QObject {
    Q_OBJECT
private slots:
    // Writes texts that need XML escaping, surrounding spaces that must survive, non-Latin
    // letters, numbers of very different sizes and one date. It then checks them through the
    // outside reader's JSON of cells and column widths.
    void cellsReadBackAsWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("cells.xlsx");
        {
            StreamingWorkbook book(path, SmallLayout());
            book.startRow(1);
            book.writeText(1, u"a & <b> \"c\"");
            book.writeText(2, u"  lead and trail ");
            book.writeText(3, u"Mänty Ёлка");
            book.writeText(4, u"tab\there");
            // A started row with no cells adds nothing to the cell count checked below.
            book.startRow(2);  // nothing in it
            book.startRow(5);
            book.writeNumber(1, 0.1);
            book.writeNumber(2, 1e21);
            book.writeNumber(3, -0.5);
            book.writeNumber(4, 123456789012345);
            book.writeNumber(5, 1e-7);
            // Column 80 is reference CB: 80 - 1 = 79 = 3 × 26 + 1, giving letters C then B.
            book.writeDate(80, 39519);  // 12 March 2008
            book.startRow(7);
            book.writeText(2, u"cr\rhere");
            book.writeText(3, u"_x0041_ stays");
            // ok() reports that no call so far was refused; commit() is what puts the file at
            // path, and it has to come before the book leaves scope.
            QVERIFY(book.ok());
            QVERIFY(book.commit());
        }
        const QJsonObject read = test::ReadWorkbookCells(path);
        const QJsonObject cells = read["cells"].toObject();
        auto value = [&](const char* ref) { return cells[ref].toObject()["v"].toVariant(); };
        QCOMPARE(value("A1"), QVariant("a & <b> \"c\""));
        QCOMPARE(value("B1"), QVariant("  lead and trail "));
        QCOMPARE(value("C1"), QVariant("Mänty Ёлка"));
        QCOMPARE(value("D1"), QVariant("tab\there"));
        QCOMPARE(value("A5"), QVariant(0.1));
        QCOMPARE(value("B5"), QVariant(1e21));
        QCOMPARE(value("C5"), QVariant(-0.5));
        QCOMPARE(value("D5"), QVariant(123456789012345.0));
        QCOMPARE(value("E5"), QVariant(1e-7));
        // The reader reports the cell type "d", an ISO date as the value, and the layout's
        // dateFormat as the number format.
        QCOMPARE(cells["CB5"].toObject()["t"].toString(), QString("d"));
        QCOMPARE(value("CB5"), QVariant("2008-03-12"));
        QCOMPARE(cells["CB5"].toObject()["f"].toString(), QString("m/d/yyyy"));
        // A carriage return XML would turn into a line feed, and a text that
        // looks like the workbook's own escape, are escaped; this reader
        // shows the escapes as they are stored.
        QCOMPARE(value("B7"), QVariant("cr_x000D_here"));
        QCOMPARE(value("C7"), QVariant("_x005F_x0041_ stays"));
        // Twelve cells: four in row 1, five numbers and the date in row 5, and two in row 7; the
        // empty row 2 adds none.
        QCOMPARE(cells.size(), 12);
        // Only the first wideColumns = 3 columns carry a width.
        QCOMPARE(read["widths"].toObject().keys(), (QStringList{"A", "B", "C"}));
        QCOMPARE(read["widths"].toObject()["A"].toDouble(), 15.7109375);

        // Plain zip records, as spreadsheet applications expect: no zip64
        // extras for a file this size.
        const QList<int> extras = LocalExtraLengths(test::ReadAll(path));
        // Seven entries in the package, and the extra field of each one is empty.
        QCOMPARE(extras.size(), 7);
        for (const int length : extras)
            QCOMPARE(length, 0);
    }

    // Each fault runs on a fresh book over the same path. Once a call is refused, ok() and
    // commit() are both false and the file "earlier" stays as it was.
    void misuseAndRefusalLeaveTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.xlsx");
        test::WriteAll(path, "earlier");
        // In order: the same row started twice, a column before an earlier one, a cell with no
        // row, row 1048577 (one past the workbook's row limit), column 16385 (one past its column
        // limit), a NaN number, and a 32768-character text (one past the 32,767 a cell holds).
        const QList<std::function<void(StreamingWorkbook&)>> faults = {
            [](StreamingWorkbook& b) { b.startRow(2); b.startRow(2); },
            [](StreamingWorkbook& b) { b.startRow(1); b.writeNumber(2, 1); b.writeNumber(1, 1); },
            [](StreamingWorkbook& b) { b.writeNumber(1, 1); },  // no row
            [](StreamingWorkbook& b) { b.startRow(1048577); },
            [](StreamingWorkbook& b) { b.startRow(1); b.writeText(16385, u"x"); },
            [](StreamingWorkbook& b) { b.startRow(1); b.writeNumber(1, std::nan("")); },
            [](StreamingWorkbook& b) { b.startRow(1); b.writeText(1, QString(32768, 'x')); },
        };
        for (const auto& fault : faults) {
            StreamingWorkbook book(path, SmallLayout());
            fault(book);
            QVERIFY(!book.ok());
            QVERIFY(!book.commit());
            QCOMPARE(test::ReadAll(path), QByteArray("earlier"));
        }
        {
            StreamingWorkbook book(path, SmallLayout());
            book.startRow(1);
            book.writeText(1, u"fine");
            // Content that was accepted still leaves the earlier file when the function given to
            // commit returns false.
            QVERIFY(!book.commit([] { return false; }));
        }
        QCOMPARE(test::ReadAll(path), QByteArray("earlier"));
        {
            // Dropped unfinished: the deflating thread stops, nothing is kept.
            StreamingWorkbook book(path, SmallLayout());
            book.startRow(1);
            book.writeText(1, u"dropped");
        }
        QCOMPARE(test::ReadAll(path), QByteArray("earlier"));
    }

    void manyRowsPassThroughTheQueue()
    {
        // Several chunks deflated on the other thread, read back in full.
        QTemporaryDir dir;
        const QString path = dir.filePath("many.xlsx");
        // 60000 rows of three cells each give 180000 cells to read back.
        const int rows = 60000;
        {
            StreamingWorkbook::Layout layout = SmallLayout();
            layout.lastRow = rows;
            layout.lastColumn = 3;
            StreamingWorkbook book(path, layout);
            for (int r = 1; r <= rows; ++r) {
                book.startRow(r);
                book.writeNumber(1, r);
                book.writeText(2, QStringLiteral("row %1").arg(r));
                book.writeNumber(3, r / 8.0);
            }
            QVERIFY(book.commit());
        }
        const QJsonObject cells = test::ReadWorkbookCells(path)["cells"].toObject();
        QCOMPARE(cells.size(), rows * 3);
        QCOMPARE(cells["A60000"].toObject()["v"].toVariant(), QVariant(60000));
        QCOMPARE(cells["B31234"].toObject()["v"].toVariant(), QVariant("row 31234"));
        // 59999 / 8.0 = 7499.875 is exact in binary, so an exact compare holds after the round
        // trip.
        QCOMPARE(cells["C59999"].toObject()["v"].toVariant(), QVariant(59999 / 8.0));
    }
};

QTEST_GUILESS_MAIN(StreamingWorkbookTest)
#include "tst_streaming_workbook.moc"
