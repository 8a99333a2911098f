/*
 * Tests what the caliper display preview shows for a program. NumberSample builds a sample number
 * from a field's length and decimals. Header samples depend on the field's kind, and slots map to
 * preview lines and batch groups. NextMeasurePage steps through measure slots. Header and Measure
 * fill one slot of a CaliperProgram in place and return it, so a test can set further members on
 * it. The last test checks manual file names per language and the English fallback of ManualPath.
 */
#include "TestSupport.h"
#include "program/DisplayPreview.h"
#include "app/Manuals.h"

#include <QtTest>

using namespace caliprog;

namespace {

// Returns the slot by reference so a caller can go on to set its list items; position is stored as
// the field's kind.
HeaderField& Header(CaliperProgram& p, int slot, int position, const QString& length,
                    const QString& decimals = {})
{
    HeaderField& field = p.headers[slot];
    field.kind = position;
    field.length = length;
    field.decimals = decimals;
    return field;
}

MeasureField& Measure(CaliperProgram& p, int slot, const QString& name, int type,
                      const QString& length = {}, const QString& decimals = {})
{
    // Measure slots are numbered from 1 here, as in the other tests.
    MeasureField& field = p.measure(slot);
    field.name = name;
    field.type = type;
    field.length = length;
    field.decimals = decimals;
    return field;
}

}  // namespace

class PreviewTest : public QObject {
    Q_OBJECT
private slots:
    void numberSample_data()
    {
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<QString>("sample");
        // Length counts every character including the point: 6 with 2 decimals leaves 3 digits in
        // front, 999.99. When the point and decimals fill the whole length the sample starts at
        // the point (3, 2 gives .99); when they need more, as 2 with 2, it is ERROR.
        QTest::newRow("6, 2") << "6" << "2" << "999.99";
        QTest::newRow("5, 1") << "5" << "1" << "999.9";
        QTest::newRow("3, 2 keeps the length") << "3" << "2" << ".99";
        QTest::newRow("2, 2 leaves no room") << "2" << "2" << "ERROR";
        QTest::newRow("decimals 0") << "4" << "0" << "9999";
        QTest::newRow("blank decimals") << "4" << "" << "9999";
        // A blank length alone gives an empty sample but with decimals it is ERROR; a fractional
        // length uses its whole part, and a huge one is ERROR.
        QTest::newRow("blank length") << "" << "" << "";
        QTest::newRow("blank length with decimals") << "" << "1" << "ERROR";
        QTest::newRow("whole part of a fraction") << "4.7" << "" << "9999";
        QTest::newRow("length from a broken file") << "2000000000" << "" << "ERROR";
    }
    void numberSample()
    {
        QFETCH(QString, length);
        QFETCH(QString, decimals);
        QFETCH(QString, sample);
        QCOMPARE(NumberSample(length, decimals), sample);
    }

    void headerSamplesByKindOnTheirLines()
    {
        test::LanguageGuard english(kEnglish);
        CaliperProgram p;
        // Slot 12 is a number field. Slots 21 and 22 are lot slots, where the kind codes mean
        // other kinds, as the comments beside them note.
        Header(p, 12, 0, "6", "2");
        Header(p, 3, 2, "4");                          // FreeText
        Header(p, 4, 3, "1");                          // Date, whatever its length
        Header(p, 21, 2, "");                          // lot position 2 is Date
        Header(p, 0, 1, "8").values.setItem(1, " Oak ");  // Text
        Header(p, 22, 3, "");                          // lot Gps: its list is empty

        QCOMPARE(HeaderPreviewLine(12), 2);
        QCOMPARE(HeaderSample(p, 12), std::optional<QString>("999.99"));
        QCOMPARE(HeaderSample(p, 3), std::optional<QString>("ABCD"));
        QCOMPARE(HeaderSample(p, 4), std::optional<QString>("2006.04.10"));
        QCOMPARE(HeaderPreviewLine(21), 6);
        QCOMPARE(HeaderSample(p, 21), std::optional<QString>("2006.04.10"));
        // A text field shows its first list item trimmed and between angle brackets; an empty list
        // gives "<  >".
        QCOMPARE(HeaderSample(p, 0), std::optional<QString>("< Oak >"));
        QCOMPARE(HeaderSample(p, 22), std::optional<QString>("<  >"));
        QCOMPARE(HeaderSample(p, 5), std::optional<QString>(""));  // no kind
        QCOMPARE(LettersSample(u"0"), QString());
        // Slot 13 is in batch group 3, whose first slot is 10.
        QCOMPARE(BatchGroup(13), 3);
        QCOMPARE(FirstSlotOfGroup(3), 10);
    }

    void measurePagesWrapAtFirstBlankName()
    {
        CaliperProgram p;
        Measure(p, 1, "Species", kTXT).values.setItem(1, "Pine");
        Measure(p, 2, "Dia", kMDIA, "3").unit = " mm ";
        Measure(p, 3, "Height", kNUM, "4", "1");
        Measure(p, 5, "After gap", kNUM, "2");

        QList<int> shown;
        int page = 0;
        // From page 0 the steps go 1, 2, 3 and wrap to 1, because slot 4 has a blank name and ends
        // the cycle; slot 5 is never reached this way.
        for (int i = 0; i < 5; ++i) {
            page = NextMeasurePage(p, page).slot;
            shown << page;
        }
        QCOMPARE(shown, (QList<int>{1, 2, 3, 1, 2}));

        const MeasurePage txt = NextMeasurePage(p, 0);
        QCOMPARE(txt.value, std::optional<QString>("< Pine >"));
        // MDIA keeps the value line as the page before left it.
        const MeasurePage mdia = NextMeasurePage(p, 1);
        // An MDIA page gives nullopt for its value so the display keeps the line as it was; its
        // unit comes back trimmed.
        QCOMPARE(mdia.value, std::nullopt);
        QCOMPARE(mdia.unit, QString("mm"));
        // NUM with length 4 and 1 decimal samples as 99.9.
        QCOMPARE(NextMeasurePage(p, 2).value, std::optional<QString>("99.9"));
        // A clicked column after the gap is shown; past the last slot wraps.
        QCOMPARE(NextMeasurePage(p, 4).slot, 5);
        QCOMPARE(NextMeasurePage(p, 30).slot, 1);
        p.measure(1).name = " ";
        QCOMPARE(NextMeasurePage(p, 0).slot, 1);  // slot 1 even when it is blank
    }

    void manualNamesAndEnglishFallback()
    {
        // The number in a file name is the language base: 1000 for English, 0 for Finnish, 3000
        // for German.
        QCOMPARE(ManualFileName(Manual::Workbench, kEnglish), QString("Caliprog User Manual PC 1000.pdf"));
        QCOMPARE(ManualFileName(Manual::Workbench, kFinnish), QString("Caliprog User Manual PC 0.pdf"));
        QCOMPARE(ManualFileName(Manual::Calipers, kGerman),
                 QString("Caliprog User Manual Calipers and Data collectors 3000.pdf"));

        QTemporaryDir dir;
        const auto put = [&](Manual m, int base) {
            // Writes a short PDF header as the file's content, so each manual file exists in the
            // folder.
            test::WriteAll(dir.filePath(ManualFileName(m, base)), "%PDF-1.4\n");
        };
        // ManualPath is empty while neither file exists. It gives the English file once only that
        // exists, and the language's own file once that exists too. The calipers manual has
        // neither, so it stays empty.
        QCOMPARE(ManualPath(Manual::Workbench, kGerman, dir.path()), QString());
        put(Manual::Workbench, kEnglish);
        QCOMPARE(ManualPath(Manual::Workbench, kGerman, dir.path()),
                 dir.filePath("Caliprog User Manual PC 1000.pdf"));
        put(Manual::Workbench, kGerman);
        QCOMPARE(ManualPath(Manual::Workbench, kGerman, dir.path()),
                 dir.filePath("Caliprog User Manual PC 3000.pdf"));
        QCOMPARE(ManualPath(Manual::Calipers, kGerman, dir.path()), QString());
    }
};

QTEST_GUILESS_MAIN(PreviewTest)
#include "tst_preview.moc"
