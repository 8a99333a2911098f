#include "TestSupport.h"
#include "text/CaliperText.h"
#include "text/CodePage.h"
#include "text/NextField.h"
#include "app/Language.h"
#include "transfer/OutputWriters.h"
#include "transfer/TransferParser.h"

#include <QBuffer>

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
        const QString mapped = ToCaliperText(text, LanguageBase());
        QCOMPARE(CodecFor(LanguageBase()).encode(mapped), bytes);
        QCOMPARE(FromCaliperText(CodecFor(LanguageBase()).decode(bytes), LanguageBase()), base == 5000 ? QString("??") : text);
    }

    void allSixLettersRoundTrip()
    {
        // Polish holds no Å or å: their caliper bytes stay its own letters.
        for (int base : {0, 1000, 2000, 3000, 6000, 7000, 8000}) {
            test::LanguageGuard language(base);
            const QString pc = QString::fromUtf8("ÄÖÅäöå xyz");
            const QByteArray wire = CodecFor(LanguageBase()).encode(ToCaliperText(pc, LanguageBase()));
            QCOMPARE(wire, QByteArray("\x8E\x99\x8F\x84\x94\x86 xyz"));
            QCOMPARE(FromCaliperText(CodecFor(LanguageBase()).decode(wire), LanguageBase()), pc);
            QCOMPARE(ToCaliperText(ToCaliperText(pc, LanguageBase()), LanguageBase()), ToCaliperText(pc, LanguageBase()));
        }
    }

    void mappingLeavesOtherTextAlone()
    {
        test::LanguageGuard english(1000);
        QCOMPARE(ToCaliperText(QString(), LanguageBase()), QString());
        QCOMPARE(ToCaliperText("Pine 23,5", LanguageBase()), QString("Pine 23,5"));
        // A PC text that holds a caliper byte's character turns into a letter.
        QCOMPARE(FromCaliperText(QString::fromUtf8("Ž™"), LanguageBase()), QString::fromUtf8("ÄÖ"));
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

    // Every byte 0x80 to 0xFF in every selectable language, through an
    // upload line, a transfer and its text output: a byte comes back as it
    // went unless it is the caliper's byte of one of the six letters the
    // language's code page holds; then it stands for that letter. Polish
    // keeps Ź (0x8F, the caliper's Å) and every other windows-1250 letter.
    void everyHighByteInEveryLanguage()
    {
        const char caliperLetters[] = {'\x8E', '\x99', '\x8F', '\x84', '\x94', '\x86'};
        const QString pcLetters = QString::fromUtf8("ÄÖÅäöå");
        for (const LanguageOption& option : LanguageOptions()) {
            if (!option.selectable)
                continue;
            const int base = option.base;
            test::LanguageGuard language(base);
            const AnsiCodec& codec = CodecFor(base);
            const bool mappingOn = base != kCzech && base != kRussian;
            for (int b = 0x80; b <= 0xFF; ++b) {
                const char byte = char(b);
                const QString where = QString("%1, byte %2").arg(option.caption).arg(b, 2, 16);
                const int letter = QByteArray(caliperLetters, 6).indexOf(byte);
                const bool mapped = mappingOn && letter >= 0 && codec.holds(pcLetters[letter]);
                // The transfer: a batch value holding the byte, saved as text.
                const QByteArray transfer = "V,2.5.1\r\nT,Name,0\r\nH,0,a" + QByteArray(1, byte) + "b\r\n";
                const auto parsed = ParseTransfer(transfer, TransferLayout::Flat, LanguageBase());
                QVERIFY2(parsed.ok(), qPrintable(where));
                const QString value = parsed->grid.text(1, 3);
                QCOMPARE(value, "a" + (mapped ? QString(pcLetters[letter]) : QString(codec.decode(byte))) + "b");
                QBuffer text;
                text.open(QIODevice::WriteOnly);
                QVERIFY(WriteFixedWidth(parsed->grid, text, LanguageBase()));
                QVERIFY2(text.data().contains("a" + (mapped ? codec.encode(QString(pcLetters[letter])) : QByteArray(1, byte)) + "b"),
                         qPrintable(where));
                // The upload: a character the file holds goes out as its own
                // byte, or as the caliper's byte when it is one of the six
                // letters; it comes back as itself unless its own byte is
                // one the caliper shows as a letter.
                const QChar typed = codec.decode(byte);
                const int asLetter = pcLetters.indexOf(typed);
                const bool typedMapped = mappingOn && asLetter >= 0 && codec.holds(typed);
                const QByteArray sent = codec.encode(ToCaliperText(QString(typed), base));
                QCOMPARE(sent, QByteArray(1, typedMapped ? caliperLetters[asLetter] : byte));
                if (!mapped)
                    QCOMPARE(FromCaliperText(codec.decode(sent), base), QString(typed));
            }
            if (base == kPolish) {
                QCOMPARE(FromCaliperText(QString::fromUtf8("Źródło"), base), QString::fromUtf8("Źródło"));
                QCOMPARE(codec.encode(ToCaliperText(QString::fromUtf8("Źródło"), base)), codec.encode(QString::fromUtf8("Źródło")));
            }
        }
    }
};

QTEST_GUILESS_MAIN(FieldsAndCodePagesTest)
#include "tst_fields_and_code_pages.moc"
