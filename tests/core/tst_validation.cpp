#include "TestSupport.h"
#include "program/ProgramValidation.h"

#include <QtTest>

using namespace caliprog;
using R = MeasureRow;
using Rule = ValidationRule;

Q_DECLARE_METATYPE(ValidationRule)
Q_DECLARE_METATYPE(HeaderControl)
Q_DECLARE_METATYPE(MeasureRow)

namespace {

// A header field from "kind length decimals item1".
CaliperProgram WithHeader(int slot, int kind, const QString& length, const QString& decimals,
                          const QString& item1 = {})
{
    CaliperProgram p;
    p.headers[slot] = {"Field", kind, {}, length, decimals, {}};
    p.headers[slot].values.setItem(1, item1);
    return p;
}

struct MeasureCells {
    QString length, decimals, minimum, maximum, defaultValue, askIf;
};

CaliperProgram WithMeasure(int slot, int type, const MeasureCells& cells, const QString& item1 = {})
{
    CaliperProgram p;
    MeasureField& f = p.measure(slot);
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
    void init() { SetLanguageBase(kEnglish); }

    void emptyProgramIsValid()
    {
        CaliperProgram p;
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
        const QString pass;
        QTest::newRow("H1 no type") << 3 << -1 << "5" << "" << "" << true << Rule::H1
                                    << "Type is required field" << HeaderControl::TypeList;
        QTest::newRow("H2 text without values") << 3 << 1 << "5" << "" << "" << true << Rule::H2
                                                << "if type is TXT at least 1 value in the valuelist is required"
                                                << HeaderControl::ValuesButton;
        QTest::newRow("H2 lot text") << 21 << 1 << "5" << "" << "" << true << Rule::H2 << Tx(140)
                                     << HeaderControl::ValuesButton;
        QTest::newRow("text with a value") << 3 << 1 << "5" << "2" << "A" << false << Rule::H1 << pass
                                           << HeaderControl::TypeList;
        QTest::newRow("H3 length blank") << 0 << 0 << "" << "" << "" << true << Rule::H3
                                         << "Length is required field" << HeaderControl::LengthBox;
        QTest::newRow("H4 numeric 9") << 0 << 0 << "9" << "" << "" << true << Rule::H4
                                      << "Length must be 1..8" << HeaderControl::LengthBox;
        QTest::newRow("numeric 8") << 0 << 0 << "8" << "" << "" << false << Rule::H1 << pass
                                   << HeaderControl::TypeList;
        QTest::newRow("free text 10") << 0 << 2 << "10" << "" << "" << false << Rule::H1 << pass
                                      << HeaderControl::TypeList;
        QTest::newRow("H5 free text 11") << 0 << 2 << "11" << "" << "" << true << Rule::H5
                                         << "Length must be 1..10" << HeaderControl::LengthBox;
        QTest::newRow("H5 lot date 11") << 24 << 2 << "11" << "" << "" << true << Rule::H5 << Tx(142)
                                        << HeaderControl::LengthBox;
        QTest::newRow("H6 decimals") << 0 << 0 << "4" << "3" << "" << true << Rule::H6
                                     << "Decimals can't be more than length-2 (leading zero+decimal point)"
                                     << HeaderControl::DecimalsBox;
        QTest::newRow("decimals fit") << 0 << 0 << "5" << "3" << "" << false << Rule::H1 << pass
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
        QCOMPARE(failure->message, message);
        QVERIFY(!failure->measure);
        QCOMPARE(failure->slot, slot);
        QCOMPARE(failure->headerControl, control);
        QVERIFY(failure->focusable);
    }

    void textHeaderLosesItsDecimals()
    {
        CaliperProgram p = WithHeader(2, 1, "5", "2", "A");
        QVERIFY(!ValidateProgram(p));
        QCOMPARE(p.headers[2].decimals, QString());
        // Only item 1 counts.
        p.headers[2].values.setItem(1, QStringLiteral(""));
        p.headers[2].values.setItem(3, QStringLiteral("C"));
        QCOMPARE(ValidateProgram(p)->rule, Rule::H2);
    }

    void lockedBoxesTakeNoFocus()
    {
        CaliperProgram p = WithHeader(4, 4, "12", "", "");
        p.headers[4].gpsKind = "1";
        const auto failure = ValidateProgram(p);
        QCOMPARE(failure->rule, Rule::H5);
        QVERIFY(!failure->focusable);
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
            QTest::newRow(name) << type << cells << item1 << false << Rule::M1 << QString() << R::Type;
        };
        const auto fail = [](const char* name, int type, QStringList cells, Rule rule, QString message,
                             R row, QString item1 = {}) {
            QTest::newRow(name) << type << cells << item1 << true << rule << message << row;
        };
        fail("M1 no type", kNoType, {"5", "", "", "", "", ""}, Rule::M1, "Type is required field", R::Type);
        fail("M2 TXT without values", kTXT, {"5", "", "", "", "", ""}, Rule::M2, Tx(140), R::List);
        ok("TXT with values, n = length", kTXT, {"3", "2", "999", "", "", ""}, "Pine");
        fail("M3 length 0", kNUM, {"0", "", "", "", "", ""}, Rule::M3, "Length is required field", R::Length);
        fail("M4 length 9", kNUM, {"9", "", "", "", "", ""}, Rule::M4, "Length must be 1..8", R::Length);
        ok("GPS length 12", kGPS, {"12", "", "", "", "", ""});
        fail("M5 decimals 3 length 4", kNUM, {"4", "3", "", "", "", ""}, Rule::M5, Tx(143), R::Decimals);
        ok("length 5 decimals 2", kNUM, {"5", "2", "99", "99", "99", ""});
        fail("M6 length 5 decimals 2 min 100", kNUM, {"5", "2", "100", "", "", ""}, Rule::M6,
             "Min. field exceeds current maximum length", R::Minimum);
        fail("M7 decimals 0 max 100", kNUM, {"3", "0", "", "100", "", ""}, Rule::M7,
             "Max. field exceeds current maximum length", R::Maximum);
        ok("decimals 0 max 99", kNUM, {"3", "0", "", "99", "", ""});
        ok("decimals blank max 999", kNUM, {"3", "", "", "999", "", ""});
        fail("decimals blank max 1000", kNUM, {"3", "", "", "1000", "", ""}, Rule::M7, Tx(122) + " " + Tx(243),
             R::Maximum);
        fail("M8 min above max", kNUM, {"3", "", "50", "10", "", ""}, Rule::M8,
             "Max field must be bigger than min field", R::Maximum);
        ok("min 50 max 0", kNUM, {"3", "", "50", "0", "", ""});
        fail("M9 default 1000", kNUM, {"3", "", "", "", "1000", ""}, Rule::M9,
             "Default field exceeds current maximum length", R::Default);
        ok("default outside min and max", kNUM, {"3", "", "10", "20", "500", ""});
        fail("M10 Ask If", kNUM, {"3", "", "", "", "", "3<=150"}, Rule::M10, "Error in AskIf field", R::AskIf);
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
        CaliperProgram p = WithMeasure(7, type, {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]}, item1);
        const auto failure = ValidateProgram(p);
        QCOMPARE(failure.has_value(), fails);
        if (!fails)
            return;
        QCOMPARE(failure->rule, rule);
        QCOMPARE(failure->message, message);
        QVERIFY(failure->measure);
        QCOMPARE(failure->slot, 7);
        QCOMPARE(failure->measureRow, row);
    }

    void txtMeasureIsTidied()
    {
        CaliperProgram p = WithMeasure(2, kTXT, {"4", "2", "1", "9", "", ""}, "Pine");
        p.measure(2).step = "5";
        QVERIFY(!ValidateProgram(p));
        for (const R row : {R::Decimals, R::Minimum, R::Maximum, R::Step})
            QCOMPARE(p.measure(2).cell(row), QString(" "));
        // The tidying stays even when a later rule fails.
        p.measure(2).decimals = "2";
        p.measure(2).length = "9";
        QCOMPARE(ValidateProgram(p)->rule, Rule::M4);
        QCOMPARE(p.measure(2).decimals, QString(" "));
    }

    void headersBeforeMeasures()
    {
        CaliperProgram p = WithMeasure(1, kNoType, {});
        p.headers[3] = {"Bad", 0, {}, "", "", {}};
        p.headers[22] = {"Bad too", -1, {}, "", "", {}};
        auto failure = ValidateProgram(p);
        QCOMPARE(failure->slot, 3);
        QVERIFY(!failure->measure);
        p.headers[3].length = "2";
        QCOMPARE(ValidateProgram(p)->slot, 22);
        p.headers[22].name.clear();
        failure = ValidateProgram(p);
        QVERIFY(failure->measure);
        QCOMPARE(failure->slot, 1);
    }

    void askIf_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("wellFormed");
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
        test::LanguageGuard german(kGerman);
        CaliperProgram p = WithMeasure(1, kNUM, {"3", "", "1000", "", "", ""});
        QCOMPARE(ValidateProgram(p)->message, TxIn(kGerman, 121) + " " + TxIn(kGerman, 243));
    }
};

QTEST_GUILESS_MAIN(ValidationTest)
#include "tst_validation.moc"
