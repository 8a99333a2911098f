/*
 * Checks the language text table, where a text is stored at a block's base plus its id and TxIn
 * falls back to English when a block lacks an id. The tests cover which ids each block holds, that
 * every TextId exists and is non-empty in every selectable block, and that translations differ
 * from English yet keep its placeholders, its fixed filter parts and their own quotation marks.
 * They also check that each resource text file lists ids in rising order, and how a stored setting
 * string maps to a block base.
 */
#include "TestSupport.h"
#include "app/Language.h"
#include "app/TextId.h"
#include "app/TextTable.h"

#include <QtTest>

using namespace caliprog;

namespace {
// Collects the ids from 101 to 258 that the English block holds; the test below expects 145 of
// those 158.
QList<int> EnglishIds()
{
    QList<int> ids;
    for (int id = 101; id <= 258; ++id)
        if (TextTable::instance().contains(kEnglish + id))
            ids << id;
    return ids;
}
}  // namespace

class TextsTest : public QObject {
    Q_OBJECT
private slots:
    void englishBlockAsGiven()
    {
        // Makes Tx read the English block for this test.
        test::LanguageGuard english(kEnglish);
        QCOMPARE(EnglishIds().size(), 145);
        QCOMPARE(Tx(101), QString("File"));
        QCOMPARE(Tx(160), QString("4. Choose YES to questin Begin transfer? in calliper."));
        QCOMPARE(Tx(163), QString("    ready to use in caliper"));
        QCOMPARE(Tx(258), QString("Text file (*.CSV) TAB-delimiter"));
        QCOMPARE(TextTable::instance().text(9), QString(" "));
    }

    // The names of the texts are the English block's ids, no more, no less.
    void everyTextHasItsName()
    {
        QList<int> named;
        // Comparing the two lists also compares their order, so kTextIds must run in rising id
        // order, the order in which the scan below builds english.
        for (TextId id : kTextIds)
            named << static_cast<int>(id);
        QList<int> english;
        for (int id = 100; id < 1000; ++id)
            if (TextTable::instance().contains(kEnglish + id))
                english << id;
        QCOMPARE(named, english);
    }

    void everyNamedTextExistsInEverySelectableBlock()
    {
        for (const LanguageOption& option : LanguageOptions()) {
            if (!option.selectable)
                continue;
            for (TextId name : kTextIds) {
                const int id = static_cast<int>(name);
                // Id 240, SelectSerialNumber, is the one id the Czech block lacks;
                // blocksHoldExactlyTheirIds expects the same.
                if (option.base == kCzech && name == TextId::SelectSerialNumber)
                    continue;  // the Czech block never had it
                const int tableId = option.base + id;
                QVERIFY2(TextTable::instance().contains(tableId),
                         qPrintable(QString("%1 lacks id %2").arg(option.caption).arg(id)));
                QVERIFY2(!TextTable::instance().text(tableId).trimmed().isEmpty(),
                         qPrintable(QString("%1 id %2 is empty").arg(option.caption).arg(id)));
            }
        }
    }

    // Scans ids 100 to 299 of every block, selectable or not, and expects exactly the English list
    // with the two stated changes.
    void blocksHoldExactlyTheirIds()
    {
        // The original ids 101 to 258: English's list, Czech without 240,
        // Latvian only five.
        const QList<int> english = EnglishIds();
        for (const LanguageOption& option : LanguageOptions()) {
            QList<int> ids;
            for (int id = 100; id < 300; ++id)
                if (TextTable::instance().contains(option.base + id))
                    ids << id;
            QList<int> expected = english;
            if (option.base == kCzech)
                expected.removeAll(240);
            if (option.base == kLatvian)
                expected = {101, 102, 103, 193, 245};
            QCOMPARE(ids, expected);
        }
    }

    void laterTextsExistInEverySelectableLanguage()
    {
        // The English block's ids from 300 up decide which later texts a selectable block must
        // have; a block that is not selectable must have none of them.
        QList<int> later;
        for (int id = 300; id < 1000; ++id)
            if (TextTable::instance().contains(kEnglish + id))
                later << id;
        for (const LanguageOption& option : LanguageOptions()) {
            for (int id = 300; id < 1000; ++id) {
                const bool present = TextTable::instance().contains(option.base + id);
                if (!option.selectable) {
                    QVERIFY2(!present, qPrintable(QString("%1 has id %2").arg(option.caption).arg(id)));
                    continue;
                }
                // Present exactly when English has the id, so a missing id and an extra id both
                // fail.
                QCOMPARE(present, later.contains(id));
                if (present)
                    QVERIFY2(!TxIn(option.base, id).trimmed().isEmpty(),
                             qPrintable(QString("%1 id %2 is empty").arg(option.caption).arg(id)));
            }
        }
    }

    void translatedBlocksAreTranslations()
    {
        // A block copied from English by mistake would pass the id checks.
        for (const LanguageOption& option : LanguageOptions()) {
            if (option.base == kEnglish || !option.selectable)
                continue;
            // Ids 101 and 170 must differ from English; a block copied from English matches both.
            QVERIFY2(TxIn(option.base, 101) != TxIn(kEnglish, 101), option.caption);
            QVERIFY2(TxIn(option.base, 170) != TxIn(kEnglish, 170), option.caption);
            // Fixed parts the windows and file dialogs rely on.
            QVERIFY(TxIn(option.base, 254).contains("(*.TXT)"));
            QVERIFY(TxIn(option.base, 255).contains("(*.XLSX)"));
            QVERIFY(TxIn(option.base, 256).contains("(*.RAW)"));
            QVERIFY(TxIn(option.base, 258).contains("(*.CSV)"));
            // Id 163 keeps the four leading spaces that the English text has.
            QVERIFY(TxIn(option.base, 163).startsWith("    "));
        }
    }

    // A merge that keeps both sides of a text leaves two lines of one id, and
    // the later one wins unnoticed: every file lists each id once, in order.
    void everyIdOnceInOrder()
    {
        const QDir dir(QStringLiteral(":/texts"));
        const QStringList names = dir.entryList({QStringLiteral("*.txt")}, QDir::Files);
        // The text resource folder is expected to hold ten .txt files.
        QCOMPARE(names.size(), 10);
        for (const QString& name : names) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            int previous = 0;
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (line.isEmpty() || line.startsWith('#'))
                    continue;
                // The id is the number before the first tab. Ids must rise strictly, so a repeated
                // or lower id fails at that line, and the message shows the id before it. Starting
                // previous at 0 requires the first id to be positive.
                const int id = line.left(line.indexOf('\t')).toInt();
                QVERIFY2(id > previous, qPrintable(QString("%1: id %2 after %3").arg(name).arg(id).arg(previous)));
                previous = id;
            }
        }
    }

    // A translation that drops or renumbers a %n shows a wrong value or none.
    void placeholdersAsInEnglish()
    {
        // Collects every %n token and sorts them, so a translation may reorder its placeholders
        // but not drop, add or renumber one. For example, "%2 of %1" gives [%1, %2], the same as
        // "%1 ... %2".
        const auto placeholders = [](const QString& text) {
            static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
            QStringList found;
            for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
                found << match.captured();
            found.sort();
            return found;
        };
        for (const LanguageOption& option : LanguageOptions()) {
            if (!option.selectable)
                continue;
            for (TextId name : kTextIds) {
                const int id = static_cast<int>(name);
                QVERIFY2(placeholders(TxIn(option.base, id)) == placeholders(TxIn(kEnglish, id)),
                         qPrintable(QString("%1 id %2: %3").arg(option.caption).arg(id).arg(TxIn(option.base, id))));
            }
        }
    }

    // Every translation writes its own quotation marks: a straight " is the
    // English's left behind. French keeps its marks and : ; ! ? from being
    // wrapped away from their word with a no-break space.
    void quotationMarksOfTheLanguage()
    {
        // Matches a plain space before :, ;, !, ? or », or after «. These are the places where
        // French needs a no-break space.
        static const QRegularExpression breakableFrenchSpace(QStringLiteral(" [:;!?\u00bb]|\u00ab "));
        for (const LanguageOption& option : LanguageOptions()) {
            if (!option.selectable || option.base == kEnglish)
                continue;
            for (TextId name : kTextIds) {
                const int id = static_cast<int>(name);
                const QString text = TxIn(option.base, id);
                const QString where = QString("%1 id %2: %3").arg(option.caption).arg(id).arg(text);
                // No selectable translation may hold a straight double quote.
                QVERIFY2(!text.contains(QLatin1Char('"')), qPrintable(where));
                if (option.base == kFrench)
                    QVERIFY2(!text.contains(breakableFrenchSpace), qPrintable(where));
            }
        }
    }

    void missingIdFallsBackToEnglish()
    {
        // Czech id 240 and Latvian ids outside its five come from English. Latvian id 101 is one
        // of its five and is its own text.
        QCOMPARE(TxIn(kCzech, 240), QString("2. Select serial number"));
        QCOMPARE(TxIn(kLatvian, 138), QString("Ok"));
        QCOMPARE(TxIn(kLatvian, 101), QString("Fails"));
        // German is stored from base 3000 (see the setting data below), so its id 151 is table
        // entry 3151, read directly.
        QCOMPARE(TxIn(kGerman, 151), TextTable::instance().text(3151));
    }

    void storedLanguageSetting_data()
    {
        // A stored text that, after trimming blanks, is the number of a block base is taken.
        // Anything else (a word, a number between bases, a number out of range, a negative number
        // or nothing) gives 1000.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("base");
        QTest::newRow("German") << "3000" << 3000;
        QTest::newRow("Finnish") << "0" << 0;
        QTest::newRow("blanks") << " 6000 " << 6000;
        QTest::newRow("not a number") << "deutsch" << 1000;
        QTest::newRow("not a base") << "1500" << 1000;
        QTest::newRow("out of range") << "10000" << 1000;
        QTest::newRow("negative") << "-1000" << 1000;
        QTest::newRow("empty") << "" << 1000;
    }
    void storedLanguageSetting()
    {
        QFETCH(QString, stored);
        QFETCH(int, base);
        QCOMPARE(LanguageBaseFromSetting(stored), base);
    }
};

QTEST_GUILESS_MAIN(TextsTest)
#include "tst_texts.moc"
