#include "TestSupport.h"
#include "link/CaliperText.h"
#include "link/CodePage.h"
#include "program/NextField.h"

#include <QtTest>

using namespace caliprog;

class FieldsAndCodePagesTest : public QObject {
    Q_OBJECT
private slots:
    void nextFieldReadsALine()
    {
        const QString line = "T, Plot ,,3,";
        int pos = 1;
        QCOMPARE(NextField(line, pos), QString("T"));
        QCOMPARE(pos, 3);
        QCOMPARE(NextField(line, pos), QString("Plot"));
        QCOMPARE(NextField(line, pos), QString(" "));  // empty between two separators
        QCOMPARE(NextField(line, pos), QString("3"));
        QCOMPARE(pos, line.size() + 1);
        QCOMPARE(NextField(line, pos), QString(""));  // empty last field... already past
        QCOMPARE(pos, line.size() + 1);
    }

    void nextFieldEdges_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("after");
        QTest::newRow("empty last field") << "a,b,  " << 5 << "," << "" << 7;
        QTest::newRow("last field") << "a,b, c " << 5 << "," << "c" << 8;
        QTest::newRow("blank field") << "a,   ,b" << 3 << "," << " " << 7;
        QTest::newRow("past the end") << "abc" << 9 << "," << "" << 4;
        QTest::newRow("at length + 1") << "abc," << 5 << "," << "" << 5;
        QTest::newRow("below 1") << "a,b" << 0 << "," << " " << 0;
        QTest::newRow("semicolon") << "1;2,5;3" << 3 << ";" << "2,5" << 7;
        QTest::newRow("tab is kept") << "\tx\t,y" << 1 << "," << "\tx\t" << 5;
        QTest::newRow("empty text") << "" << 1 << "," << "" << 1;
    }
    void nextFieldEdges()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, separator);
        QFETCH(QString, field);
        QFETCH(int, after);
        QCOMPARE(NextField(text, position, separator.at(0)), field);
        QCOMPARE(position, after);
    }

    void caliperMappingBytes_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("English") << 1000 << QByteArray("\x8E\x94");
        QTest::newRow("Finnish") << 0 << QByteArray("\x8E\x94");
        QTest::newRow("Polish") << 9000 << QByteArray("\x8E\x94");
        QTest::newRow("Czech") << 4000 << QByteArray("\xC4\xF6");
        QTest::newRow("Russian") << 5000 << QByteArray("??");  // not in windows-1251
    }
    void caliperMappingBytes()
    {
        QFETCH(int, base);
        QFETCH(QByteArray, bytes);
        test::LanguageGuard language(base);
        const QString text = QString::fromUtf8("Äö");
        const QString mapped = ToCaliperText(text);
        QCOMPARE(EncodeAnsi(mapped), bytes);
        QCOMPARE(FromCaliperText(DecodeAnsi(bytes)), base == 5000 ? QString("??") : text);
    }

    void allSixLettersRoundTrip()
    {
        for (int base : {0, 1000, 2000, 3000, 6000, 7000, 8000, 9000}) {
            test::LanguageGuard language(base);
            const QString pc = QString::fromUtf8("ÄÖÅäöå xyz");
            const QByteArray wire = EncodeAnsi(ToCaliperText(pc));
            QCOMPARE(wire, QByteArray("\x8E\x99\x8F\x84\x94\x86 xyz"));
            QCOMPARE(FromCaliperText(DecodeAnsi(wire)), pc);
            QCOMPARE(ToCaliperText(ToCaliperText(pc)), ToCaliperText(pc));
        }
    }

    void mappingLeavesOtherTextAlone()
    {
        test::LanguageGuard english(1000);
        QCOMPARE(ToCaliperText(QString()), QString());
        QCOMPARE(ToCaliperText("Pine 23,5"), QString("Pine 23,5"));
        // A PC text that holds a caliper byte's character turns into a letter.
        QCOMPARE(FromCaliperText(QString::fromUtf8("Ž™")), QString::fromUtf8("ÄÖ"));
    }

    void codePagesDecodeEveryByteOneToOne()
    {
        QByteArray all(256, 0);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        for (int base : {1000, 4000, 5000}) {
            const AnsiCodec& codec = CodecFor(base);
            const QString text = codec.decode(all);
            QCOMPARE(text.size(), 256);
            QCOMPARE(codec.encode(text), all);
        }
        QCOMPARE(CodecFor(9000).decode(QByteArray("\x8A\xB9")), QString::fromUtf8("Šą"));
        QCOMPARE(CodecFor(5000).decode(QByteArray("\xC4\xE5")), QString::fromUtf8("Де"));
        QCOMPARE(CodecFor(1000).decode(QByteArray("\x80\xE9")), QString::fromUtf8("€é"));
        QCOMPARE(QString(CodePageName(4000)), QString("windows-1250"));
        QCOMPARE(QString(CodePageName(7000)), QString("windows-1252"));
    }
};

QTEST_GUILESS_MAIN(FieldsAndCodePagesTest)
#include "tst_fields_and_code_pages.moc"
