/*
 * Checks the caliper program model through its free functions: resetting a program, turning header
 * and measure type codes into positions and back, which rows or boxes each type locks, what a GPS
 * kind fills in, the capacity estimate and the number-reading helpers. Each _data slot supplies
 * rows that QtTest feeds, one at a time, to the slot of the same name, where QFETCH reads them by
 * column name. The helpers in the anonymous namespace build a measure field, fill its cells with a
 * value no type sets, and list which rows end up locked.
 */
#include "TestSupport.h"
#include "program/CaliperProgram.h"
#include "text/Numbers.h"

#include <QtTest>

using namespace caliprog;
using R = MeasureRow;

namespace {

// Builds a measure field named "F" and applies the type's setup. A null length, the default, keeps
// whatever the type set, while an explicit empty string still overwrites it.
MeasureField Measure(int type, const QString& length = {})
{
    MeasureField field;
    field.name = "F";
    ChooseMeasureType(field, type);
    // isNull rather than isEmpty, so that passing "" blanks the length instead of being ignored.
    if (!length.isNull())
        field.length = length;
    return field;
}

void FillCells(MeasureField& field)
{
    // Puts "5" into nine rows, sets one list item and marks the list, so a later type change shows
    // which cells it clears, resets or leaves alone.
    for (const R row : {R::Length, R::Decimals, R::Minimum, R::Maximum, R::Step, R::Unit, R::Default,
                        R::SampleFrequency, R::AskIf})
        field.cell(row) = "5";
    field.values.setItem(1, "Pine");
    field.listMarked = true;
}

// Scans row values 1 to 12 and returns the locked ones in enum order, so the comparisons against
// literal lists depend on that order.
QList<R> LockedRows(const MeasureField& field)
{
    QList<R> rows;
    for (int r = 1; r <= 12; ++r)
        if (field.isLocked(static_cast<R>(r)))
            rows << static_cast<R>(r);
    return rows;
}

}  // namespace

class ProgramModelTest : public QObject {
    Q_OBJECT
private slots:
    // Fills a program with non-default values, including a GPS measure in slot 4, and expects
    // NewProgram to reset every field except that slot's gpsKind.
    void newProgram()
    {
        CaliperProgram p;
        p.name = "X";
        p.attribute1 = 7;
        p.headers[3].name = "H";
        p.headers[3].kind = 1;
        p.headers[3].values.setItem(2, "A");
        p.measure(4).name = "M";
        ChooseMeasureType(p.measure(4), kGPS);
        ApplyMeasureGpsKind(p.measure(4), 2);
        NewProgram(p);

        QCOMPARE(p.name, QString());
        QCOMPARE(p.description, QString());
        QCOMPARE(p.attribute1, 0);
        QCOMPARE(p.attribute2, QString());
        QCOMPARE(p.attribute3, QString("1"));
        QCOMPARE(p.attribute4, QString());
        QCOMPARE(p.treeNumberStart, QString("1"));
        // Every header must equal a default-constructed HeaderField, so anything left behind in
        // any header fails here.
        for (const HeaderField& h : p.headers)
            QCOMPARE(h, HeaderField());
        for (int s = 1; s <= kMeasureSlots; ++s) {
            QCOMPARE(p.measure(s).type, kNoType);
            QVERIFY(p.measure(s).name.isEmpty() && !p.measure(s).values.hasAny());
            QCOMPARE(LockedRows(p.measure(s)), QList<R>());
        }
        // The GPS data dialog still preselects what slot 4 had.
        QCOMPARE(p.measure(4).gpsKind, 2);
        // With every measure slot empty, the capacity estimate is its top value of 8500, as in the
        // "empty" row of maxMeasurements.
        QCOMPARE(MaxMeasurements(p), 8500);
    }

    // Decoding is not always the inverse of encoding. On a lot line, code 2 decodes to position 2,
    // which is written back as 3. Codes 6, 13 and 10 all decode to the GPS position and carry the
    // GPS kind as text.
    void headerTypeCodes_data()
    {
        QTest::addColumn<bool>("lotLine");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("gpsKind");
        QTest::addColumn<int>("written");
        QTest::newRow("batch numeric") << false << 0 << 0 << 0 << "" << 0;
        QTest::newRow("batch free text") << false << 5 << 2 << 2 << "" << 2;
        QTest::newRow("batch date") << false << 5 << 3 << 3 << "" << 3;
        QTest::newRow("batch GPS longitude") << false << 1 << 6 << 4 << "2" << 6;
        QTest::newRow("batch GPS kind 9") << false << 1 << 13 << 4 << "9" << 13;
        QTest::newRow("lot text") << true << 20 << 1 << 1 << "" << 1;
        QTest::newRow("lot date") << true << 21 << 3 << 2 << "" << 3;
        QTest::newRow("lot code 2 is date") << true << 21 << 2 << 2 << "" << 3;
        QTest::newRow("lot GPS date") << true << 24 << 10 << 3 << "6" << 10;
        QTest::newRow("21st T line, date") << false << 20 << 3 << 2 << "" << 3;
        QTest::newRow("no type") << false << 0 << -1 << -1 << "" << -1;
    }
    // Decodes a stored code, checks the position and GPS kind, then rebuilds a HeaderField from
    // them and checks which code HeaderTypeCode writes for that slot.
    void headerTypeCodes()
    {
        QFETCH(bool, lotLine);
        QFETCH(int, slot);
        QFETCH(int, code);
        QFETCH(int, position);
        QFETCH(QString, gpsKind);
        QFETCH(int, written);
        const auto decoded = DecodeHeaderCode(lotLine, slot, code);
        QVERIFY(decoded);
        QCOMPARE(decoded->position, position);
        QCOMPARE(decoded->gpsKind, gpsKind);
        HeaderField field;
        field.kind = decoded->position;
        field.gpsKind = decoded->gpsKind;
        QCOMPARE(HeaderTypeCode(slot, field), std::optional<int>(written));
    }

    // Codes 12 to 61 cover the calculated types, 61 - 12 + 1 = 50 of them, which is why the last
    // one is captioned CALC50. Codes 5 and 11 both decode to GPS with kinds 0 and 6.
    void measureTypeCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("gpsKind");
        QTest::newRow("NUM") << 0 << kNUM << 0;
        QTest::newRow("INPUT") << 4 << kINPUT << 0;
        QTest::newRow("GPS UTC time") << 5 << kGPS << 0;
        QTest::newRow("GPS date") << 11 << kGPS << 6;
        QTest::newRow("CALC1") << 12 << kFirstCalc << 0;
        QTest::newRow("CALC50") << 61 << kLastMeasureType << 0;
    }
    void measureTypeCodes()
    {
        QFETCH(int, code);
        QFETCH(int, type);
        QFETCH(int, gpsKind);
        const auto decoded = DecodeMeasureCode(code);
        QVERIFY(decoded);
        QCOMPARE(decoded->type, type);
        MeasureField field;
        field.type = decoded->type;
        // A decoded code without a GPS kind counts as kind 0, both when it is stored in the field
        // and when it is compared.
        field.gpsKind = decoded->gpsKind.value_or(0);
        QCOMPARE(decoded->gpsKind.value_or(0), gpsKind);
        QCOMPARE(MeasureTypeCode(field), code);
        QCOMPARE(MeasureTypeCaption(kLastMeasureType), QString("CALC50"));
    }

    // Each of these calls must return an empty optional rather than a fallback code.
    void codesWithoutAnEntry()
    {
        // 61 is the last measure code, so 62 is past the table, and -2 lies below the -1 used for
        // "no type".
        QVERIFY(!DecodeMeasureCode(62));
        QVERIFY(!DecodeMeasureCode(-2));
        QVERIFY(!DecodeHeaderCode(false, 3, -2));
        // A 21st T line runs into the lot slots, whose list has no FreeText.
        QVERIFY(!DecodeHeaderCode(false, 20, 2));
        // A Gps field without a chosen GPS kind has no code.
        HeaderField gps;
        gps.kind = 4;
        // Both an empty GPS kind and one that is not a number leave the Gps header without a code.
        QCOMPARE(HeaderTypeCode(0, gps), std::nullopt);
        gps.gpsKind = "x";
        QCOMPARE(HeaderTypeCode(0, gps), std::nullopt);
    }

    // Walks one field through DIA, TXT, INPUT, a CALC type and GPS, so each step starts from what
    // the previous type left behind.
    void choosingMeasureTypes()
    {
        MeasureField f = Measure(kNUM);
        FillCells(f);
        ChooseMeasureType(f, kDIA);
        // DIA sets length 3 and unit mm and clears decimals, step, default and the list, but
        // leaves Minimum and Maximum with their texts.
        QCOMPARE(f.length, QString("3"));
        QCOMPARE(f.unit, QString("mm"));
        QCOMPARE(f.minimum, QString("5"));  // Min. and Max. keep their texts
        QVERIFY(f.decimals.isEmpty() && f.step.isEmpty() && f.defaultValue.isEmpty());
        QVERIFY(!f.values.hasAny() && !f.listMarked);
        QCOMPARE(LockedRows(f), (QList<R>{R::Length, R::Decimals, R::Step, R::Unit, R::Default, R::List}));
        QCOMPARE(f.sampleFrequency, QString("5"));  // never touched by a type
        QCOMPARE(f.askIf, QString("5"));

        // TXT after DIA: Length and Unit open and empty, the list kept.
        f.values.setItem(1, "Oak");
        ChooseMeasureType(f, kTXT);
        QVERIFY(f.length.isEmpty() && f.unit.isEmpty());
        QCOMPARE(f.values.item(1), QString("Oak"));
        QCOMPARE(LockedRows(f), (QList<R>{R::Decimals, R::Minimum, R::Maximum, R::Step, R::Default}));
        QCOMPARE(f.listCaption, ListCaption::Values);
        // The Length cell accepts one character under TXT and two under GPS.
        QCOMPARE(f.lengthLimit, 1);

        // CALC after INPUT keeps the length "8", open to typing.
        ChooseMeasureType(f, kINPUT);
        QCOMPARE(f.length, QString("8"));
        ChooseMeasureType(f, kFirstCalc + 2);
        QCOMPARE(f.length, QString("8"));
        QVERIFY(!f.isLocked(R::Length) && !f.isLocked(R::Unit) && !f.isLocked(R::List));
        QCOMPARE(f.listCaption, ListCaption::Calc);

        // GPS locks Length to Default; its Length cell takes two characters.
        ChooseMeasureType(f, kGPS);
        QCOMPARE(f.listCaption, ListCaption::GpsData);
        QCOMPARE(f.lengthLimit, 2);
        QCOMPARE(LockedRows(f), (QList<R>{R::Length, R::Decimals, R::Minimum, R::Maximum, R::Step, R::Unit, R::Default}));
    }

    // Checks that INPUT reopens Decimals after DIA, while Length stays locked because INPUT locks
    // it too.
    void inputUnlocksDecimalsLeftLockedByDia()
    {
        MeasureField f = Measure(kDIA);
        ChooseMeasureType(f, kINPUT);
        QVERIFY(!f.isLocked(R::Decimals));
        QVERIFY(f.isLocked(R::Length));
    }

    // Each type opens exactly the rows it lets the user fill, whatever type
    // came before and whatever that one left in the cells.
    void everyTypeOpensItsRowsWhateverCameBefore_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("type");
        const QList<std::pair<const char*, int>> types = {
            {"none", kNoType}, {"NUM", kNUM},     {"TXT", kTXT},          {"DIA", kDIA},
            {"MDIA", kMDIA},   {"INPUT", kINPUT}, {"GPS", kGPS},          {"CALC1", kFirstCalc},
            {"CALC50", kLastMeasureType}};
        for (const auto& [beforeName, before] : types)
            for (const auto& [name, type] : types)
                QTest::addRow("%s -> %s", beforeName, name) << before << type;
    }
    // For every row, MeasureTypeOpens must agree with the field's actual lock state. The open
    // rows, less the four that are always open, must then match the table, so a lock left over
    // from the earlier type shows up as a mismatch.
    void everyTypeOpensItsRowsWhateverCameBefore()
    {
        QFETCH(int, before);
        QFETCH(int, type);
        // Rows every type leaves open: Name, Type, Sample frequency, Ask If.
        const QList<R> always = {R::Name, R::Type, R::SampleFrequency, R::AskIf};
        const QList<R> number = {R::Length, R::Decimals, R::Minimum, R::Maximum, R::Step, R::Unit, R::Default, R::List};
        const QHash<int, QList<R>> opens = {
            {kNoType, number},
            {kNUM, number},
            {kTXT, {R::Length, R::Unit, R::List}},
            {kDIA, {R::Minimum, R::Maximum}},
            {kMDIA, {R::Minimum, R::Maximum}},
            {kINPUT, {R::Decimals, R::List}},
            {kGPS, {R::List}},
            {kFirstCalc, {R::Length, R::Decimals, R::Unit, R::List}},
            {kLastMeasureType, {R::Length, R::Decimals, R::Unit, R::List}},
        };
        MeasureField f = Measure(before);
        FillCells(f);
        // A GPS field gets a real kind first, so its kind-specific name, length and decimals are
        // also among the leftovers.
        if (before == kGPS)
            ApplyMeasureGpsKind(f, 2);
        ChooseMeasureType(f, type);
        QList<R> open;
        for (int r = 1; r <= 12; ++r) {
            const auto row = static_cast<R>(r);
            QCOMPARE(MeasureTypeOpens(type, row), !f.isLocked(row));
            if (!f.isLocked(row) && !always.contains(row))
                open << row;
        }
        QCOMPARE(open, opens.value(type));
    }

    // Uses slots 0 and 19 and slots 20 and 24, and lets IsLotSlot decide which list each one uses.
    // Lot slots have positions 0 to 3 with Gps at 3, the others 0 to 4 with Gps at 4, and -1 means
    // no kind. Every before/after pair is tried on a fresh program.
    void everyHeaderKindOpensItsBoxesWhateverCameBefore()
    {
        // Only a Gps field's name, length and decimals are not typed: its datum sets them.
        for (const int slot : {0, 19, 20, 24}) {
            const int positions = IsLotSlot(slot) ? 4 : 5;
            for (int before = -1; before < positions; ++before) {
                for (int kind = -1; kind < positions; ++kind) {
                    CaliperProgram p;
                    ChooseHeaderKind(p, slot, before);
                    ChooseHeaderKind(p, slot, kind);
                    const bool gps = kind == (IsLotSlot(slot) ? 3 : 4);
                    QVERIFY2(HeaderBoxesLocked(slot, p.headers[slot]) == gps,
                             qPrintable(QString("slot %1: %2 -> %3").arg(slot).arg(before).arg(kind)));
                }
            }
        }
    }

    // Under English, a name that is exactly "Gps" is emptied when a type is chosen, and a name
    // that only starts with it, such as "Gps2", is kept.
    void gpsNameIsEmptiedBySetUp()
    {
        test::LanguageGuard english(kEnglish);
        MeasureField f;
        f.name = "Gps";
        ChooseMeasureType(f, kNUM);
        QCOMPARE(f.name, QString());
        f.name = "Gps2";
        ChooseMeasureType(f, kTXT);
        QCOMPARE(f.name, QString("Gps2"));
    }

    // ClearMeasureField must leave a field equal to a default one except for gpsKind, which stays
    // 3. The list button caption returns to Values.
    void backspaceClearsTheColumn()
    {
        MeasureField f = Measure(kGPS);
        ApplyMeasureGpsKind(f, 3);
        FillCells(f);
        ClearMeasureField(f);
        MeasureField expected;
        expected.gpsKind = 3;
        QCOMPARE(f, expected);
        QCOMPARE(f.listCaption, ListCaption::Values);
    }

    // GPS kind 2 names the measure Longitude with length 10 and decimals 4 and clears its list.
    // Switching to kind 0 shows that decimals are overwritten rather than kept.
    void gpsKinds()
    {
        test::LanguageGuard english(kEnglish);
        MeasureField m = Measure(kGPS);
        m.values.setItem(1, "x");
        ApplyMeasureGpsKind(m, 2);
        QCOMPARE(m.name, QString("Longitude"));
        QCOMPARE(m.length, QString("10"));
        QCOMPARE(m.decimals, QString("4"));
        QVERIFY(!m.values.hasAny());
        ApplyMeasureGpsKind(m, 0);
        QCOMPARE(m.decimals, QString("0"));

        HeaderField h;
        ApplyHeaderGpsKind(h, 0);
        QCOMPARE(h.name, QString("UTC time"));
        QCOMPARE(h.length, QString("8"));
        QCOMPARE(h.decimals, QString());
        QCOMPARE(h.gpsKind, QString("0"));
        // Kind "0" yields a dialog preselection, while "9", which comes from code 13, yields none.
        QCOMPARE(HeaderGpsPreselection(h), std::optional<int>(0));
        h.gpsKind = "9";  // read with code 13
        QCOMPARE(HeaderGpsPreselection(h), std::nullopt);

        // The name set under German must match the German text table entry, so the GPS captions
        // follow the current language.
        test::LanguageGuard german(kGerman);
        ApplyHeaderGpsKind(h, 5);
        QCOMPARE(h.name, TxIn(kGerman, 211));
    }

    // Text keeps the header's list, Gps locks the boxes and clears the list, and leaving Gps
    // unlocks them without bringing the list back. ClearHeaderKind then sets kind to -1 and
    // empties the name, length and decimals.
    void choosingHeaderKinds()
    {
        CaliperProgram p;
        HeaderField& h = p.headers[3];
        h.name = "Owner";
        h.values.setItem(1, "State");
        ChooseHeaderKind(p, 3, 1);  // Text keeps the list
        QCOMPARE(h.values.item(1), QString("State"));
        QVERIFY(!HeaderBoxesLocked(3, h));
        ChooseHeaderKind(p, 3, 4);  // Gps
        QVERIFY(HeaderBoxesLocked(3, h));
        QCOMPARE(HeaderButtonCaption(3, h), ListCaption::GpsData);
        QVERIFY(!h.values.hasAny());
        h.values.setItem(1, "x");
        ChooseHeaderKind(p, 3, 0);
        QVERIFY(!HeaderBoxesLocked(3, h));
        QVERIFY(!h.values.hasAny());
        // The lot list's Gps is position 3.
        ChooseHeaderKind(p, 22, 3);
        QVERIFY(HeaderBoxesLocked(22, p.headers[22]));
        // The lot slots' kind list has one caption fewer than the batch slots' list, because it
        // has no free text.
        QCOMPARE(HeaderKindCaptions(22).size(), 4);
        QCOMPARE(HeaderKindCaptions(2).size(), 5);

        h.length = "5";
        ClearHeaderKind(p, 3);
        QCOMPARE(h.kind, -1);
        QVERIFY(h.name.isEmpty() && h.length.isEmpty() && h.decimals.isEmpty());
    }

    // A blank NUM length gives the same 8500 as an empty program. Otherwise the expected values
    // fall as fields are added or lengths grow: NUM length 9 gives 4250, MDIA length 3 gives 5666,
    // and NUM lengths 1, 2, 3, 4 with a CALC give 3400.
    void maxMeasurements_data()
    {
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QStringList>("lengths");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << QList<int>{} << QStringList{} << 8500;
        QTest::newRow("NUM length 9") << QList<int>{kNUM} << QStringList{"9"} << 4250;
        QTest::newRow("NUM length blank") << QList<int>{kNUM} << QStringList{""} << 8500;
        QTest::newRow("TXT DIA NUM 5") << QList<int>{kTXT, kDIA, kNUM} << QStringList{"", "", "5"} << 3090;
        QTest::newRow("MDIA by its length") << QList<int>{kMDIA} << QStringList{"3"} << 5666;
        QTest::newRow("lengths 1 2 3 4") << QList<int>{kNUM, kNUM, kFirstCalc, kNUM}
                                          << QStringList{"1", "2", "3", "4"} << 3400;
    }
    void maxMeasurements()
    {
        QFETCH(QList<int>, types);
        QFETCH(QStringList, lengths);
        QFETCH(int, expected);
        CaliperProgram p;
        for (int i = 0; i < types.size(); ++i) {
            // The type is chosen first and the length written after it, so the table's length
            // replaces whatever the type set, such as DIA's "3".
            ChooseMeasureType(p.measure(i + 1), types[i]);
            p.measure(i + 1).length = lengths[i];
        }
        // Names do not matter here: only the types count.
        QCOMPARE(MaxMeasurements(p), expected);
    }

    // Reading stops at the first character that cannot continue the number: blanks before it are
    // skipped, a second point ends it, a comma is not a decimal point, and text with no leading
    // number reads as 0.
    void leadingNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("plain") << "12" << 12.0;
        QTest::newRow("blanks before") << "  7x" << 7.0;
        QTest::newRow("fraction") << "2.5.1" << 2.5;
        QTest::newRow("sign") << "-3" << -3.0;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("none") << "abc" << 0.0;
        QTest::newRow("blank") << " " << 0.0;
        QTest::newRow("comma is no point") << "1,5" << 1.0;
    }
    void leadingNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(LeadingNumber(text), number);
    }

    // Exact halves go to the even neighbour, including 0.5 to 0 and -2.5 to -2, while 2.51 rounds
    // up normally. WholeNumber accepts 32767 but returns no value for 32768 or for an exponent too
    // large for a double.
    void halvesGoToTheEvenNeighbour()
    {
        QCOMPARE(RoundHalfEven(2.5), 2.0);
        QCOMPARE(RoundHalfEven(3.5), 4.0);
        QCOMPARE(RoundHalfEven(0.5), 0.0);
        QCOMPARE(RoundHalfEven(-2.5), -2.0);
        QCOMPARE(RoundHalfEven(2.51), 3.0);
        QCOMPARE(WholeNumber(u"32767"), std::optional<int>(32767));
        QCOMPARE(WholeNumber(u"32768"), std::nullopt);
        QCOMPARE(WholeNumber(u"1e400"), std::nullopt);
    }
};

// Runs the slots without a GUI application object, since no widgets are created here.
QTEST_GUILESS_MAIN(ProgramModelTest)
#include "tst_program_model.moc"
