/*
 * Checks ValidateProgram on caliper programs built with one header or measure field. Each case
 * checks which rule fails first, that rule's message, and the slot, control or row the failure
 * points at. ValidateProgram edits the program while checking: it drops a text header's decimals
 * and blanks a TXT measure's numeric cells. Other tests check FindOverlongText, which reports
 * stored texts longer than their boxes without failing validation, the shape rules of Ask If
 * conditions, and that messages follow the current language.
 */
#include "TestSupport.h"
#include "messages/FailureTexts.h"
#include "program/ProgramValidation.h"

#include <QtTest>

using namespace caliprog;
using R = MeasureRow;
using Rule = ValidationRule;

// These declarations let QTest data columns carry the rule, control and row enums.
Q_DECLARE_METATYPE(ValidationRule)
Q_DECLARE_METATYPE(HeaderControl)
Q_DECLARE_METATYPE(MeasureRow)

namespace {

// A header field from "kind length decimals item1".
CaliperProgram WithHeader(int slot, int kind, const QString& length, const QString& decimals,
                          const QString& item1 = {})
{
    CaliperProgram p;
    // The aggregate fills name, kind, length and decimals; the two empty braces leave the
    // remaining members default.
    p.headers[slot] = {"Field", kind, {}, length, decimals, {}};
    // Only value item 1 is set. The text-value rule looks at item 1 alone.
    p.headers[slot].values.setItem(1, item1);
    return p;
}

struct MeasureCells {
    // The member order matches the six-column list in measureRules, so brace initialisation fills
    // them in that order.
    QString length, decimals, minimum, maximum, defaultValue, askIf;
};

CaliperProgram WithMeasure(int slot, int type, const MeasureCells& cells, const QString& item1 = {})
{
    CaliperProgram p;
    MeasureField& f = p.measure(slot);
    // The type is chosen first and the cells are written after it. Reversing the order could let
    // the type choice overwrite the test's cells.
    ChooseMeasureType(f, type);
    f.name = "Field";
    f.length = cells.length;
    f.decimals = cells.decimals;
    f.minimum = cells.minimum;
    f.maximum = cells.maximum;
    f.defaultValue = cells.defaultValue;
    f.askIf = cells.askIf;
    f.values.setItem(1, item1);
    return p;
}

}  // namespace

class ValidationTest : public QObject {
    Q_OBJECT
private slots:
    // init runs before every test function, so a language changed in one test cannot leak into the
    // next.
    void init() { SetLanguageBase(kEnglish); }

    void emptyProgramIsValid()
    {
        CaliperProgram p;
        // A name of blanks counts as no name, so the field with no type is skipped. Success is an
        // empty optional.
        p.headers[0].kind = -1;  // no name: not checked
        p.headers[0].name = "   ";
        QVERIFY(!ValidateProgram(p));
    }

    void headerRules_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<QString>("item1");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<ValidationRule>("rule");
        QTest::addColumn<QString>("message");
        QTest::addColumn<HeaderControl>("control");
        // Passing rows fill rule, message and control with placeholders that are never compared.
        const QString pass;
        QTest::newRow("no type") << 3 << -1 << "5" << "" << "" << true << Rule::HeaderNeedsType
                                 << "Type is required field" << HeaderControl::TypeList;
        QTest::newRow("text without values") << 3 << 1 << "5" << "" << "" << true << Rule::HeaderTextNeedsValue
                                             << "if type is TXT at least 1 value in the valuelist is required"
                                             << HeaderControl::ValuesButton;
        // Lot slots such as 21 and 24 follow the same rules as batch slots, with messages taken
        // from the text table.
        QTest::newRow("lot text") << 21 << 1 << "5" << "" << "" << true << Rule::HeaderTextNeedsValue << Tx(140)
                                  << HeaderControl::ValuesButton;
        QTest::newRow("text with a value") << 3 << 1 << "5" << "2" << "A" << false << Rule::HeaderNeedsType << pass
                                           << HeaderControl::TypeList;
        QTest::newRow("length blank") << 0 << 0 << "" << "" << "" << true << Rule::HeaderNeedsLength
                                      << "Length is required field" << HeaderControl::LengthBox;
        QTest::newRow("numeric 9") << 0 << 0 << "9" << "" << "" << true << Rule::HeaderNumberLengthAtMostEight
                                   << "Length must be 1..8" << HeaderControl::LengthBox;
        QTest::newRow("numeric 8") << 0 << 0 << "8" << "" << "" << false << Rule::HeaderNeedsType << pass
                                   << HeaderControl::TypeList;
        QTest::newRow("free text 10") << 0 << 2 << "10" << "" << "" << false << Rule::HeaderNeedsType << pass
                                      << HeaderControl::TypeList;
        QTest::newRow("free text 11") << 0 << 2 << "11" << "" << "" << true << Rule::HeaderLengthAtMostTen
                                      << "Length must be 1..10" << HeaderControl::LengthBox;
        QTest::newRow("lot date 11") << 24 << 2 << "11" << "" << "" << true << Rule::HeaderLengthAtMostTen << Tx(142)
                                     << HeaderControl::LengthBox;
        // Decimals may be at most length minus 2, one place for a leading zero and one for the
        // point. With length 4, decimals 3 exceed 2; with length 5, decimals 3 just fit.
        QTest::newRow("decimals 3 length 4") << 0 << 0 << "4" << "3" << "" << true << Rule::HeaderDecimalsFitLength
                                             << "Decimals can't be more than length-2 (leading zero+decimal point)"
                                             << HeaderControl::DecimalsBox;
        QTest::newRow("decimals fit") << 0 << 0 << "5" << "3" << "" << false << Rule::HeaderNeedsType << pass
                                      << HeaderControl::TypeList;
    }
    void headerRules()
    {
        QFETCH(int, slot);
        QFETCH(int, kind);
        QFETCH(QString, length);
        QFETCH(QString, decimals);
        QFETCH(QString, item1);
        QFETCH(bool, fails);
        QFETCH(ValidationRule, rule);
        QFETCH(QString, message);
        QFETCH(HeaderControl, control);
        CaliperProgram p = WithHeader(slot, kind, length, decimals, item1);
        const auto failure = ValidateProgram(p);
        QCOMPARE(failure.has_value(), fails);
        if (!fails)
            return;
        QCOMPARE(failure->rule, rule);
        QCOMPARE(ValidationRuleText(failure->rule), message);
        QVERIFY(!failure->measure);
        QCOMPARE(failure->slot, slot);
        QCOMPARE(failure->headerControl, control);
    }

    void textHeaderLosesItsDecimals()
    {
        // A text header passes even with decimals "2", and the check clears those decimals in the
        // program it was given.
        CaliperProgram p = WithHeader(2, 1, "5", "2", "A");
        QVERIFY(!ValidateProgram(p));
        QCOMPARE(p.headers[2].decimals, QString());
        // Only item 1 counts.
        p.headers[2].values.setItem(1, QStringLiteral(""));
        // A value in item 3 does not count while item 1 is empty.
        p.headers[2].values.setItem(3, QStringLiteral("C"));
        QCOMPARE(ValidateProgram(p)->rule, Rule::HeaderTextNeedsValue);
    }

    // A GPS field's length and decimals come from its datum: whatever is
    // wrong with them is mended with its Gps-data button.
    void gpsFieldsPointAtTheirGpsDataButton_data()
    {
        QTest::addColumn<bool>("measure");
        // Header rows store the kind text directly. Measure rows apply the kind through
        // ApplyMeasureGpsKind, and an empty kind means none was chosen.
        QTest::addColumn<QString>("gpsKind");  // header: as stored; measure: "" for none chosen
        QTest::addColumn<QString>("length");
        QTest::addColumn<bool>("fails");
        QTest::newRow("header, no datum") << false << "" << "8" << true;
        // A latitude header that came from a file with length 12 still fails, unlike the GPS
        // measure with length 12 in measureRules.
        QTest::newRow("header, length 12 from a file") << false << "1" << "12" << true;
        // An unknown kind 9 passes only when a length is present (next row).
        QTest::newRow("header, unknown kind 9 without length") << false << "9" << "" << true;
        QTest::newRow("header, unknown kind 9 with length") << false << "9" << "8" << false;
        QTest::newRow("header, latitude") << false << "1" << "9" << false;
        QTest::newRow("lot header, no datum") << false << "" << "" << true;
        QTest::newRow("measure, no datum") << true << "" << "" << true;
        QTest::newRow("measure, latitude") << true << "1" << "9" << false;
    }
    void gpsFieldsPointAtTheirGpsDataButton()
    {
        QFETCH(bool, measure);
        QFETCH(QString, gpsKind);
        QFETCH(QString, length);
        QFETCH(bool, fails);
        // Rows whose tag starts with "lot" use slot 22, at or after kFirstLotSlot; the others use
        // slot 4.
        const int slot = QString(QTest::currentDataTag()).startsWith("lot") ? 22 : 4;
        CaliperProgram p;
        if (measure) {
            // The measure gets no cells, so its length can come only from its datum. The measure
            // latitude row passes even though its length column is unused.
            p = WithMeasure(slot, kGPS, {});
            if (!gpsKind.isEmpty())
                ApplyMeasureGpsKind(p.measure(slot), gpsKind.toInt());
        } else {
            // Header kind 3 is used in lot slots and kind 4 elsewhere for the GPS case.
            p = WithHeader(slot, slot >= kFirstLotSlot ? 3 : 4, length, "");
            p.headers[slot].gpsKind = gpsKind;
        }
        const auto failure = ValidateProgram(p);
        QCOMPARE(failure.has_value(), fails);
        if (!fails)
            return;
        QCOMPARE(failure->rule, Rule::GpsNeedsDatum);
        QCOMPARE(ValidationRuleText(failure->rule), QString("Choose the GPS datum of this field with the Gps-data button."));
        QCOMPARE(failure->measure, measure);
        QCOMPARE(failure->slot, slot);
        if (measure)
            QCOMPARE(failure->measureRow, R::List);
        else
            QCOMPARE(failure->headerControl, HeaderControl::ValuesButton);
    }

    void measureRules_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("cells");  // length, decimals, min, max, default, Ask If
        QTest::addColumn<QString>("item1");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<ValidationRule>("rule");
        QTest::addColumn<QString>("message");
        QTest::addColumn<MeasureRow>("row");
        const auto ok = [](const char* name, int type, QStringList cells, QString item1 = {}) {
            // Passing rows carry placeholder rule, message and row values that are never compared.
            QTest::newRow(name) << type << cells << item1 << false << Rule::MeasureNeedsType << QString() << R::Type;
        };
        const auto fail = [](const char* name, int type, QStringList cells, Rule rule, QString message,
                             R row, QString item1 = {}) {
            QTest::newRow(name) << type << cells << item1 << true << rule << message << row;
        };
        fail("no type", kNoType, {"5", "", "", "", "", ""}, Rule::MeasureNeedsType, "Type is required field", R::Type);
        fail("TXT without values", kTXT, {"5", "", "", "", "", ""}, Rule::MeasureTextNeedsValue, Tx(140), R::List);
        // Once a TXT field has a value, decimals "2" and minimum "999" with length 3 are not held
        // against it.
        ok("TXT with values, n = length", kTXT, {"3", "2", "999", "", "", ""}, "Pine");
        fail("length 0", kNUM, {"0", "", "", "", "", ""}, Rule::MeasureNeedsLength, "Length is required field",
             R::Length);
        fail("length 9", kNUM, {"9", "", "", "", "", ""}, Rule::MeasureLengthAtMostEight, "Length must be 1..8",
             R::Length);
        // A GPS measure of length 12 passes, although numeric lengths stop at 8.
        ok("GPS length 12", kGPS, {"12", "", "", "", "", ""});
        fail("decimals 3 length 4", kNUM, {"4", "3", "", "", "", ""}, Rule::MeasureDecimalsFitLength, Tx(143),
             R::Decimals);
        // Length 5 with 2 decimals leaves 5 − 2 − 1 = 2 digits before the point, so 99 fits and
        // 100 (next row) does not.
        ok("length 5 decimals 2", kNUM, {"5", "2", "99", "99", "99", ""});
        fail("length 5 decimals 2 min 100", kNUM, {"5", "2", "100", "", "", ""}, Rule::MinimumFitsLength,
             "Min. field exceeds current maximum length", R::Minimum);
        // Decimals "0" still reserve a place for the point: length 3 allows 99 but not 100. With
        // decimals blank, all 3 places take digits, so 999 fits and 1000 does not.
        fail("decimals 0 max 100", kNUM, {"3", "0", "", "100", "", ""}, Rule::MaximumFitsLength,
             "Max. field exceeds current maximum length", R::Maximum);
        ok("decimals 0 max 99", kNUM, {"3", "0", "", "99", "", ""});
        ok("decimals blank max 999", kNUM, {"3", "", "", "999", "", ""});
        fail("decimals blank max 1000", kNUM, {"3", "", "", "1000", "", ""}, Rule::MaximumFitsLength,
             Tx(122) + " " + Tx(243), R::Maximum);
        fail("min above max", kNUM, {"3", "", "50", "10", "", ""}, Rule::MaximumNotBelowMinimum,
             "Max field must be bigger than min field", R::Maximum);
        // A maximum of 0 is not compared with the minimum, so min 50 with max 0 passes.
        ok("min 50 max 0", kNUM, {"3", "", "50", "0", "", ""});
        fail("default 1000", kNUM, {"3", "", "", "", "1000", ""}, Rule::DefaultFitsLength,
             "Default field exceeds current maximum length", R::Default);
        // The default is checked only against the length, not against the minimum and maximum.
        ok("default outside min and max", kNUM, {"3", "", "10", "20", "500", ""});
        // "<=" counts as two operators and is refused, while blanks around a well-formed condition
        // and an all-blank Ask If pass.
        fail("Ask If <=", kNUM, {"3", "", "", "", "", "3<=150"}, Rule::AskIfWellFormed, "Error in AskIf field",
             R::AskIf);
        ok("Ask If well formed", kNUM, {"3", "", "", "", "", " 3>150 "});
        ok("Ask If blank", kNUM, {"3", "", "", "", "", "  "});
        ok("DIA as set up", kDIA, {"3", "", "50", "999", "", ""});
    }
    void measureRules()
    {
        QFETCH(int, type);
        QFETCH(QStringList, cells);
        QFETCH(QString, item1);
        QFETCH(bool, fails);
        QFETCH(ValidationRule, rule);
        QFETCH(QString, message);
        QFETCH(MeasureRow, row);
        // Every measure case uses slot 7, which the failure must report.
        CaliperProgram p = WithMeasure(7, type, {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]}, item1);
        const auto failure = ValidateProgram(p);
        QCOMPARE(failure.has_value(), fails);
        if (!fails)
            return;
        QCOMPARE(failure->rule, rule);
        QCOMPARE(ValidationRuleText(failure->rule), message);
        QVERIFY(failure->measure);
        QCOMPARE(failure->slot, 7);
        QCOMPARE(failure->measureRow, row);
    }

    void txtMeasureIsTidied()
    {
        CaliperProgram p = WithMeasure(2, kTXT, {"4", "2", "1", "9", "", ""}, "Pine");
        p.measure(2).step = "5";
        QVERIFY(!ValidateProgram(p));
        // After a passing check, a TXT measure's decimals, minimum, maximum and step hold a single
        // space.
        for (const R row : {R::Decimals, R::Minimum, R::Maximum, R::Step})
            QCOMPARE(p.measure(2).cell(row), QString(" "));
        // The tidying stays even when a later rule fails.
        p.measure(2).decimals = "2";
        p.measure(2).length = "9";
        // Length 9 fails, yet decimals were already reset, so the tidying runs before the length
        // rule.
        QCOMPARE(ValidateProgram(p)->rule, Rule::MeasureLengthAtMostEight);
        QCOMPARE(p.measure(2).decimals, QString(" "));
    }

    void headersBeforeMeasures()
    {
        // Measure slot 1 has no type, and two headers are bad as well. The order of failures shows
        // that headers are checked before measures and in slot order.
        CaliperProgram p = WithMeasure(1, kNoType, {});
        p.headers[3] = {"Bad", 0, {}, "", "", {}};
        p.headers[22] = {"Bad too", -1, {}, "", "", {}};
        auto failure = ValidateProgram(p);
        QCOMPARE(failure->slot, 3);
        QVERIFY(!failure->measure);
        // Once header 3 has a length, header 22 is the first failure. Clearing header 22's name
        // then skips it, exposing the measure.
        p.headers[3].length = "2";
        QCOMPARE(ValidateProgram(p)->slot, 22);
        p.headers[22].name.clear();
        failure = ValidateProgram(p);
        QVERIFY(failure->measure);
        QCOMPARE(failure->slot, 1);
    }

    // Texts a file held longer than their boxes take pass the check and are
    // saved whole; FindOverlongText names each, header fields first, the
    // program's own boxes last of all.
    void textsLongerThanTheirBoxes()
    {
        CaliperProgram p = WithMeasure(2, kNUM, {"4", "1", "0", "99", "", ""});
        p.name = "STAND1-NORTH";
        p.description = "Thinning plot by the northern road";
        p.headers[1] = {"Surveyor-in-chief", 1, {}, "6", "", {}};
        p.headers[1].values.setItem(1, "A");
        p.measure(2).unit = "mm2x";
        p.measure(2).length = "9";

        // The field's own rules still hold.
        QCOMPARE(ValidationFailureText(*ValidateProgram(p)), QString("Length must be 1..8"));
        p.measure(2).length = "4";
        // With length 4 the check passes despite the overlong name, unit and program texts.
        QVERIFY(!ValidateProgram(p));

        const auto note = [&] {
            const auto found = FindOverlongText(p);
            // When nothing is overlong, the lambda returns a default failure and an empty message,
            // so the comparisons below still compile and run.
            return std::pair{found.value_or(ValidationFailure{}), found ? ValidationFailureText(*found) : QString()};
        };
        // The order found is header name, then measure unit, then program name, then program
        // description. Each fix below exposes the next one.
        auto [found, message] = note();
        QCOMPARE(message, QString("Name is longer than its box takes when typed; it is kept whole."));
        QCOMPARE(found.headerControl, HeaderControl::NameBox);
        QCOMPARE(found.slot, 1);
        p.headers[1].name = "Surveyor";
        std::tie(found, message) = note();
        QCOMPARE(message, QString("Unit is longer than its box takes when typed; it is kept whole."));
        QCOMPARE(found.measureRow, R::Unit);
        p.measure(2).unit = "mm";
        std::tie(found, message) = note();
        QCOMPARE(found.programBox, ProgramBox::Name);
        p.name = "STAND1";
        std::tie(found, message) = note();
        QCOMPARE(found.programBox, ProgramBox::Description);
        p.description = "Thinning plot";
        QVERIFY(!FindOverlongText(p));

        // A row the type locks is not the user's to cut.
        ChooseMeasureType(p.measure(2), kDIA);
        // The DIA type locks the Unit row, so an overlong unit there is not reported.
        QVERIFY(p.measure(2).isLocked(R::Unit));
        p.measure(2).unit = "mm2x";
        QVERIFY(!FindOverlongText(p));
        // Nor is a GPS field's name, which its datum gives.
        ChooseMeasureType(p.measure(2), kGPS);
        ApplyMeasureGpsKind(p.measure(2), 2);
        // The name supplied by GPS datum 2 is longer than 8 characters, yet it is not reported.
        QVERIFY(p.measure(2).name.size() > 8);
        QVERIFY(!FindOverlongText(p));
    }

    // Stored values the rules accept though they are longer than typing
    // allows: the check passes them as they are.
    void longValuesTheRulesAccept_data()
    {
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("defaultValue");
        // A minimum of -1000 with length 3, and five-digit values with length 5, pass the rules.
        QTest::newRow("minimum -1000, length 3") << "3" << "-1000" << "0" << "";
        QTest::newRow("5-digit minimum, length 5") << "5" << "10000" << "99999" << "";
    }

    void longValuesTheRulesAccept()
    {
        QFETCH(QString, length);
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(QString, defaultValue);
        CaliperProgram p = WithMeasure(1, kNUM, {length, "", minimum, maximum, defaultValue, ""});
        const CaliperProgram before = p;
        QVERIFY(!ValidateProgram(p));
        // A passing check changes nothing here, since the program still equals its copy, yet
        // FindOverlongText still reports the long values.
        QVERIFY(p == before);
        QVERIFY(FindOverlongText(p));
    }

    void askIf_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("wellFormed");
        // A well-formed condition has a number on the left, one of the operators >, <, = or !, and
        // a number or a non-empty quoted text on the right. Blanks around the sides are allowed.
        QTest::newRow("3>150") << "3>150" << true;
        QTest::newRow("quoted") << "3=\"150\"" << true;
        QTest::newRow("blanks") << " 3 < 1.5 " << true;
        QTest::newRow("bang") << "2!7" << true;
        QTest::newRow("no operator") << "3" << false;
        QTest::newRow("no right side") << "3>" << false;
        QTest::newRow("no left side") << ">150" << false;
        QTest::newRow("two operators") << "3>>150" << false;
        QTest::newRow("<=") << "3<=150" << false;
        QTest::newRow("letter") << "A=1" << false;
        QTest::newRow("one quote") << "3=\"150" << false;
        QTest::newRow("empty quotes") << "3=\"\"" << false;
        // A side made only of blanks counts as missing.
        QTest::newRow("blank side") << " >1" << false;
    }
    void askIf()
    {
        QFETCH(QString, condition);
        QFETCH(bool, wellFormed);
        QCOMPARE(IsWellFormedAskIf(condition), wellFormed);
    }

    void messagesInTheCurrentLanguage()
    {
        // The guard switches to German for this test only; init restores English before the next
        // test.
        test::LanguageGuard german(kGerman);
        CaliperProgram p = WithMeasure(1, kNUM, {"3", "", "1000", "", "", ""});
        // Minimum 1000 exceeds length 3. The expected message joins German texts 121 and 243 with
        // a space.
        QCOMPARE(ValidationRuleText(ValidateProgram(p)->rule), TxIn(kGerman, 121) + " " + TxIn(kGerman, 243));
    }
};

// Runs the tests without a GUI. The moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_GUILESS_MAIN(ValidationTest)
#include "tst_validation.moc"
