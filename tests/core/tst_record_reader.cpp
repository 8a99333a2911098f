#include "text/LanguageBases.h"
#include "transfer/ReceiveCheck.h"
#include "transfer/RecordReader.h"

#include <QtTest>

using namespace caliprog;

namespace {

QChar KindLetter(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Version: return u'V';
    case RecordKind::BatchField: return u'T';
    case RecordKind::LotField: return u'E';
    case RecordKind::MeasureField: return u'M';
    case RecordKind::Batch: return u'H';
    case RecordKind::Lot: return u'W';
    case RecordKind::Tree: return u'D';
    case RecordKind::Other: break;
    }
    return u'-';
}

// Each line the reader gives as "number kind field|field|...".
QStringList Records(const QByteArray& bytes, int languageBase)
{
    RecordReader reader(bytes, languageBase);
    QStringList records;
    while (reader.next()) {
        QStringList fields;
        while (reader.hasField())
            fields << reader.field().toString();
        records << QString("%1 %2 %3").arg(reader.lineNumber()).arg(KindLetter(reader.kind())).arg(fields.join('|'));
    }
    return records;
}

}  // namespace

class RecordReaderTest : public QObject {
    Q_OBJECT
private slots:
    void records_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("empty input") << QByteArray() << kEnglish << QStringList{};
        QTest::newRow("only line ends") << QByteArray("\r\n\n\r") << kEnglish << QStringList{};
        QTest::newRow("CR LF, last line unended")
            << QByteArray("V,2.5.1\r\nH,0,1") << kEnglish << QStringList{"1 V 2.5.1", "2 H 0|1"};
        // LF CR and CR CR LF leave an empty line between: skipped, counted.
        QTest::newRow("CR, LF, LF CR, CR CR LF")
            << QByteArray("H,1\rH,2\nH,3\n\rH,4\r\r\nH,5\r\n") << kEnglish
            << QStringList{"1 H 1", "2 H 2", "3 H 3", "5 H 4", "7 H 5"};
        QTest::newRow("every kind")
            << QByteArray("V,a\nT,b\nE,c\nM,d\nH,e\nW,f\nD,g\nN,h\nt,i\n x") << kEnglish
            << QStringList{"1 V a", "2 T b", "3 E c", "4 M d", "5 H e", "6 W f", "7 D g", "8 - h", "9 - i", "10 - "};
        QTest::newRow("lot mark") << QByteArray("\xD2,0,0,7") << kEnglish << QStringList{"1 W 0|0|7"};
        // In windows-1251 the byte is a Cyrillic letter: still the lot mark.
        QTest::newRow("lot mark in Russian") << QByteArray("\xD2,0,0,7") << kRussian << QStringList{"1 W 0|0|7"};
        QTest::newRow("caliper letters")
            << QByteArray("T,M\x84nty,\x8E\x99") << kEnglish << QStringList{QString::fromUtf8("1 T Mänty|ÄÖ")};
        QTest::newRow("no caliper letters in Czech")
            << QByteArray("T,M\x84nty") << kCzech << QStringList{QString::fromUtf8("1 T M\u201Enty")};
        // Blanks around a field go; an empty field between commas is a blank,
        // a last one after a comma is empty, a trailing comma adds none.
        QTest::newRow("fields") << QByteArray("H, a ,,b,\r\nD,1, ") << kEnglish
                                << QStringList{"1 H a| |b", "2 D 1|"};
        QTest::newRow("only a kind letter") << QByteArray("D\r\nD,\r\nV") << kEnglish
                                            << QStringList{"1 D ", "2 D ", "3 V "};
        // The fields start at the third character, whatever the second is.
        QTest::newRow("kind without its comma") << QByteArray("HX,1,2") << kEnglish << QStringList{"1 H  |1|2"};
    }

    void records()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, language);
        QFETCH(QStringList, records);
        QCOMPARE(Records(bytes, language), records);
    }

    // The calculations take the kind and what stands before the first comma
    // as one field.
    void fieldsAfterFirstComma()
    {
        RecordReader reader("HX,1,2\r\nD\r\n", kEnglish);
        QVERIFY(reader.next());
        reader.fieldsAfterFirstComma();
        QCOMPARE(reader.field().toString(), QString("1"));
        QCOMPARE(reader.field().toString(), QString("2"));
        QVERIFY(!reader.hasField());
        QVERIFY(reader.next());
        reader.fieldsAfterFirstComma();
        QVERIFY(!reader.hasField());
        QVERIFY(!reader.next());
    }

    // What the bytes of a receive say: a cut last record only where no end
    // byte came, what came after the end byte, and a start without V.
    void receiveCheck_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<int>("wholeRecords");
        QTest::addColumn<int>("cutBytes");
        QTest::addColumn<int>("bytesAfterEnd");
        QTest::addColumn<bool>("beginsWithVersion");
        QTest::addColumn<QByteArray>("wholePart");  // what a broken-off receive saves; "-" for an ended one
        QTest::newRow("whole") << QByteArray("V,2.5.1\r\nD,0,0,244\r\n\x13\r\n") << true << 2 << 0 << 0 << true
                               << QByteArray("-");
        // The caliper's last line needs no line end before the end byte.
        QTest::newRow("ended without a last line end")
            << QByteArray("V,2.5.1\r\nD,0,0,244\x13") << true << 2 << 0 << 0 << true << QByteArray("-");
        QTest::newRow("cut inside a record") << QByteArray("V,2.5.1\r\nD,0,0,1\r\nD,0,0,2") << false << 2 << 7 << 0
                                             << true << QByteArray("V,2.5.1\r\nD,0,0,1\r\n");
        // A CR alone ends the line: the record came whole.
        QTest::newRow("broke off after a CR") << QByteArray("V,2.5.1\r\nD,0,0,2\r") << false << 2 << 0 << 0 << true
                                              << QByteArray("V,2.5.1\r\nD,0,0,2\r");
        QTest::newRow("cut in the first line") << QByteArray("V,2.") << false << 0 << 4 << 0 << true << QByteArray();
        QTest::newRow("nothing") << QByteArray() << false << 0 << 0 << 0 << true << QByteArray();
        QTest::newRow("a second transfer after the end byte")
            << QByteArray("V,2.5.1\r\nH,0,1\r\n\x13\r\nV,2.5.1\r\n") << true << 2 << 0 << 7 << true
            << QByteArray("-");
        // The rest of a transfer whose start went elsewhere.
        QTest::newRow("no V record first") << QByteArray("\r\nD,0,0,5\r\nV,2.5.1\r\n\x13") << true << 2 << 0 << 0
                                           << false << QByteArray("-");
        QTest::newRow("only junk") << QByteArray("\x11\r\n\x13") << true << 0 << 0 << 0 << true
                                   << QByteArray("-");
    }
    void receiveCheck()
    {
        QFETCH(QByteArray, received);
        QFETCH(bool, ended);
        QFETCH(int, wholeRecords);
        QFETCH(int, cutBytes);
        QFETCH(int, bytesAfterEnd);
        QFETCH(bool, beginsWithVersion);
        QFETCH(QByteArray, wholePart);
        const ReceiveCheck check = CheckReceived(received, kEnglish);
        QCOMPARE(check.ended, ended);
        QCOMPARE(check.wholeRecords, wholeRecords);
        QCOMPARE(check.cutBytes, qsizetype(cutBytes));
        QCOMPARE(check.cut(), cutBytes > 0);
        QCOMPARE(check.bytesAfterEnd, qsizetype(bytesAfterEnd));
        QCOMPARE(check.beginsWithVersion, beginsWithVersion);
        if (!ended)
            QCOMPARE(WholeRecordsOf(received).toByteArray(), wholePart);
    }
};

QTEST_GUILESS_MAIN(RecordReaderTest)
#include "tst_record_reader.moc"
