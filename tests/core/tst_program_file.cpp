/*
 * Tests reading and writing caliper program tables. ReadProgramData and ReadProgramFile parse
 * comma-separated V, T, E, M and N lines into a CaliperProgram. ProgramFileBytes and
 * WriteProgramFile turn one back into CRLF bytes followed by the language's W word lines. Read
 * wraps a parse of LF test text turned into CRLF, ProgramLines gives what is written before the
 * first W line with LF ends, and WLines picks out the word lines. Cases cover both layouts, the
 * limits at which reading stops, characters a code page cannot hold, and failed writes that leave
 * an existing file as it was.
 */
#include "TestSupport.h"
#include "messages/FailureTexts.h"
#include "app/Language.h"
#include "text/CodePage.h"
#include "program/ProgramFile.h"
#include "program/ProgramValidation.h"
#include "app/AppPaths.h"

#include <QtTest>
#include <functional>

using namespace caliprog;

using ProgramFill = std::function<void(CaliperProgram&)>;
// Lets a std::function be a QTest data column, so each row carries the code that fills its
// program.
Q_DECLARE_METATYPE(ProgramFill)
using test::ReadAll;
using test::TestDataFile;
using test::WriteAll;

namespace {

QByteArray Crlf(const QByteArray& lines)
{
    QByteArray bytes = lines;
    // Test texts are written with LF ends; the bytes handed to the reader use CRLF like the files.
    bytes.replace("\n", "\r\n");
    return bytes;
}

CaliperProgram Read(const QByteArray& lines, ReadStopAt* stop = nullptr)
{
    ProgramRead read = ReadProgramData(Crlf(lines), LanguageBase());
    // stop is optional; only tests that check where reading stopped pass it.
    if (stop)
        *stop = read.stop;
    return std::move(read.program);
}

// The file a program gives, without its W lines.
QByteArray ProgramLines(const CaliperProgram& p)
{
    const auto result = ProgramFileBytes(p, LanguageBase());
    // A write failure becomes text, so a failed comparison shows the failure's message instead of
    // bytes.
    if (!result)
        return "failed: " + ProgramWriteFailureText(result.failure()).toUtf8();
    QByteArray bytes = *result;
    return bytes.left(bytes.indexOf("W,0,0,")).replace("\r\n", "\n");
}

QList<QByteArray> WLines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    QList<QByteArray> w;
    for (QByteArray& line : lines) {
        // Drops the CR of a CRLF end before matching. A line of a single blank is kept as well,
        // since the short-lines case expects such lines among the W lines.
        line.chop(line.endsWith('\r') ? 1 : 0);
        if (line.startsWith("W,") || line == " ")
            w << line;
    }
    return w;
}

// The program of the worked example, as the editor holds it before Save.
CaliperProgram WorkedExample()
{
    CaliperProgram p;
    p.name = "STAND1";
    p.description = "Thinning plot";
    // Braced members in order: name, kind code, list values, length, decimals and one more left
    // empty. Owner's decimals 2 never appear in the written T line.
    p.headers[0] = {"Plot", 0, {}, "3", "0", {}};
    p.headers[1] = {"Owner", 1, {}, "10", "2", {}};
    p.headers[1].values.setItem(1, "State");
    p.headers[1].values.setItem(2, "Private");
    // Header slot 20 is the first lot slot and is written as an E line.
    p.headers[20] = {"Lot", 0, {}, "2", "0", {}};
    MeasureField& species = p.measure(1);
    ChooseMeasureType(species, kTXT);
    species.name = "Species";
    species.length = "8";
    species.values.setItem(1, QStringLiteral("Pine"));
    species.values.setItem(2, QStringLiteral("Spruce"));
    species.values.setItem(3, QStringLiteral("Birch"));
    // Diameter's length 3 and unit mm in the file are not set here; they come from choosing kDIA
    // or from writing.
    MeasureField& diameter = p.measure(2);
    ChooseMeasureType(diameter, kDIA);
    diameter.name = "Diameter";
    diameter.minimum = "50";
    diameter.maximum = "999";
    diameter.sampleFrequency = "1";
    return p;
}

}  // namespace

class ProgramFileTest : public QObject {
    Q_OBJECT
private slots:
    void init() { SetLanguageBase(kEnglish); }

    void workedExampleByteForByte()
    {
        CaliperProgram p = WorkedExample();
        // The program must pass validation first, so a mismatch with the stored file points at
        // writing.
        QCOMPARE(ValidateProgram(p).has_value(), false);
        const auto bytes = ProgramFileBytes(p, LanguageBase());
        QVERIFY(bytes);
        QCOMPARE(*bytes, ReadAll(TestDataFile("program/worked-example.prg")));
    }

    void workedExampleReadsBack()
    {
        const auto read = ReadProgramFile(TestDataFile("program/worked-example.prg"), LanguageBase());
        QVERIFY(read);
        // ReadStop::None: the whole file was read without a stop.
        QCOMPARE(read->stop.reason, ReadStop::None);
        const CaliperProgram& p = read->program;
        QCOMPARE(p.name, QString("STAND1"));
        QCOMPARE(p.description, QString("Thinning plot"));
        QCOMPARE(p.attribute1, 0);
        QCOMPARE(p.attribute2, QString("0"));  // a numeric field, printed back
        QCOMPARE(p.attribute3, QString("1"));
        QCOMPARE(p.attribute4, QString());
        QCOMPARE(p.treeNumberStart, QString("1"));
        const CaliperProgram written = WorkedExample();
        for (int slot : {0, 1, 20}) {
            QCOMPARE(p.headers[slot].name, written.headers[slot].name);
            QCOMPARE(p.headers[slot].kind, written.headers[slot].kind);
            QCOMPARE(p.headers[slot].length, written.headers[slot].length);
            QCOMPARE(p.headers[slot].values, written.headers[slot].values);
        }
        QCOMPARE(p.headers[2].name, QString());
        QCOMPARE(p.headers[21].name, QString());
        QCOMPARE(p.measure(1).type, kTXT);
        QCOMPARE(p.measure(1).values, written.measure(1).values);
        // A TXT field with items reads back with its list marked; the DIA field reads back with
        // its list row locked.
        QVERIFY(p.measure(1).listMarked);
        QCOMPARE(p.measure(2).type, kDIA);
        QCOMPARE(p.measure(2).minimum, QString("50"));
        QCOMPARE(p.measure(2).maximum, QString("999"));
        QCOMPARE(p.measure(2).unit, QString("mm"));
        QCOMPARE(p.measure(2).sampleFrequency, QString("1"));
        QVERIFY(p.measure(2).isLocked(MeasureRow::List));
        QCOMPARE(p.measure(3).name, QString());
        // Written again, only the numeric attribute 2 differs.
        QCOMPARE(ProgramLines(p), QByteArray("V,2.5,STAND1,Thinning plot,0,0,1,0000,\n"
                                             "T,Plot,0,3,0,,,,,,\n"
                                             "T,Owner,1,10,,,,,,,,State,Private\n"
                                             "E,Lot,0,2,0,,,,,,\n"
                                             "M,Species,1,8,,,,,,,,,Pine,Spruce,Birch\n"
                                             "M,Diameter,2,3,,50,999,,mm,,1,\n"
                                             "N,1\n"));
    }

    void newProgramWritten()
    {
        const QByteArray bytes = ProgramLines(CaliperProgram());
        // Even an empty program writes a V line with attribute 1 as 0 and attribute 3 as 1, and an
        // N line of 1.
        QCOMPARE(bytes, QByteArray("V,2.5,,,0,,1,0000,\nN,1\n"));
    }

    void vLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("fields");  // name, description, 1, 2, 3, 4
        QTest::addColumn<QByteArray>("rewritten");
        // An empty description reads as a single blank and is written back as one; an empty or
        // non-numeric attribute 2 reads as 0.
        QTest::newRow("empty description") << QByteArray("V,2.5,NAME,,3,,1,0000,")
                                           << QStringList{"NAME", " ", "3", "0", "1", ""}
                                           << QByteArray("V,2.5,NAME, ,3,0,1,0000,");
        // The name is trimmed, attribute 1 of 2.5 rounds to 2 and attribute 2 of 1.50 prints as
        // 1.5. The field after attribute 3 is always written as 0000, whatever was read, and
        // attribute 4 keeps its inner blank.
        QTest::newRow("attributes") << QByteArray("V,2.5, N ,Desc,2.5,1.50,abc,9999,x y")
                                    << QStringList{"N", "Desc", "2", "1.5", "abc", "x y"}
                                    << QByteArray("V,2.5,N,Desc,2,1.5,abc,0000,x y");
        // 3.5 rounds to 4 while 2.5 rounds to 2: halves go to the even whole number.
        QTest::newRow("half to even") << QByteArray("V,2.5,N,D,3.5,x,1,0000,")
                                      << QStringList{"N", "D", "4", "0", "1", ""}
                                      << QByteArray("V,2.5,N,D,4,0,1,0000,");
    }
    void vLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, fields);
        QFETCH(QByteArray, rewritten);
        const CaliperProgram p = Read(line);
        QCOMPARE(p.name, fields[0]);
        QCOMPARE(p.description, fields[1]);
        QCOMPARE(QString::number(p.attribute1), fields[2]);
        QCOMPARE(p.attribute2, fields[3]);
        QCOMPARE(p.attribute3, fields[4]);
        QCOMPARE(p.attribute4, fields[5]);
        QCOMPARE(ProgramLines(p), rewritten + "\nN,1\n");
    }

    void layoutGenerations_data()
    {
        QTest::addColumn<QByteArray>("vLine");
        QTest::addColumn<bool>("older");
        // No V line, or a layout number of 0.5 or below, means the older layout; 0.6 and above
        // read as the newer one.
        QTest::newRow("no V line") << QByteArray() << true;
        QTest::newRow("0.5") << QByteArray("V,0.5,P,,0,,1,0000,\n") << true;
        QTest::newRow("0.4") << QByteArray("V,0.4,P,,0,,1,0000,\n") << true;
        QTest::newRow("0.6") << QByteArray("V,0.6,P,,0,,1,0000,\n") << false;
        QTest::newRow("2.5") << QByteArray("V,2.5,P,,0,,1,0000,\n") << false;
    }
    void layoutGenerations()
    {
        QFETCH(QByteArray, vLine);
        QFETCH(bool, older);
        // The same lines mean different fields in the two layouts.
        const CaliperProgram p = Read(vLine + "T,Owner,1,10,,,,,,,A,B\n"
                                              "M,Len,0,3,,,,,,,7,1>0,C\n");
        const HeaderField& h = p.headers[0];
        const MeasureField& m = p.measure(1);
        // In the older layout a T line's items start one field sooner, so A is item 1. Its M line
        // has no sample frequency, so 7 is the ask-if and 1>0 the first item. The newer layout
        // reads one more field before both.
        if (older) {
            QCOMPARE(h.values.item(1), QString("A"));
            QCOMPARE(h.values.item(2), QString("B"));
            QCOMPARE(m.sampleFrequency, QString());
            QCOMPARE(m.askIf, QString("7"));
            QCOMPARE(m.values.item(1), QString("1>0"));
        } else {
            QCOMPARE(h.values.item(1), QString("B"));
            QCOMPARE(m.sampleFrequency, QString("7"));
            QCOMPARE(m.askIf, QString("1>0"));
            QCOMPARE(m.values.item(1), QString("C"));
        }
    }

    void lineTypesAndCodes()
    {
        // The W line, lower-case t, unknown X and the empty line are skipped, so header slot 1
        // stays unnamed. T code 6 reads as kind 4 with GPS kind 2, and M code 11 gives GPS kind 6.
        // "N," reads as an empty tree number start but is written as N,0. The E line read with
        // code 2 is written back with code 3, and the calculated types' M lines come out one field
        // shorter than they were read.
        const CaliperProgram p = Read("V,2.5,P,,0,,1,0000,\n"
                                      "T,Gps,6,10,4,,,,,,\n"
                                      "E,Lot,2,8,,,,,,,\n"
                                      "M,Calc,12,2,1,,,,,,,,\n"
                                      "M,Last,61,2,1,,,,,,,,\n"
                                      "M,Date,11,8,,,,,,,,\n"
                                      "W,1,1,ignored\n"
                                      "t,lower case,0,1\n"
                                      "X,unknown\n"
                                      "\n"
                                      "N,\n");
        QCOMPARE(p.headers[0].kind, 4);
        QCOMPARE(p.headers[0].gpsKind, QString("2"));
        QCOMPARE(p.headers[20].kind, 2);
        QCOMPARE(p.measure(1).type, kFirstCalc);
        QCOMPARE(p.measure(2).type, kLastMeasureType);
        QCOMPARE(p.measure(3).gpsKind, 6);
        QCOMPARE(p.headers[1].name, QString());
        QCOMPARE(p.treeNumberStart, QString());
        QCOMPARE(ProgramLines(p), QByteArray("V,2.5,P, ,0,0,1,0000,\n"
                                             "T,Gps,6,10,4,,,,,,\n"
                                             "E,Lot,3,8,,,,,,,\n"
                                             "M,Calc,12,2,1,,,,,,,\n"
                                             "M,Last,61,2,1,,,,,,,\n"
                                             "M,Date,11,8,,,,,,,,\n"
                                             "N,0\n"));
    }

    void packingAndItems()
    {
        CaliperProgram p;
        // Writing packs a list: items 1 and 3 come out as A,C with no blank between them.
        p.headers[4] = {"Owner", 1, {}, "10", "", {}};
        p.headers[4].values.setItem(1, "A");
        p.headers[4].values.setItem(3, "C");
        p.headers[2].name = "  ";  // blank: not stored
        // Header slot 23 is a lot slot, so it is written as the only E line.
        p.headers[23] = {"Lot", 0, {}, "2", "", {}};
        ChooseMeasureType(p.measure(5), kNUM);
        p.measure(5).name = " Len ";
        // Name and length are trimmed when written, and item 20 alone comes out as the first item.
        p.measure(5).length = " 3 ";
        p.measure(5).values.setItem(20, "Z");
        // A TXT field's default never reaches the file.
        ChooseMeasureType(p.measure(9), kTXT);
        p.measure(9).name = "Kind";
        p.measure(9).defaultValue = "x";
        p.measure(9).values.setItem(1, "K");
        // The tree number start keeps its leading blank: N, 5.
        p.treeNumberStart = " 5";
        QCOMPARE(ProgramLines(p), QByteArray("V,2.5,,,0,,1,0000,\n"
                                             "T,Owner,1,10,,,,,,,,A,C\n"
                                             "E,Lot,0,2,,,,,,,\n"
                                             "M,Len,0,3,,,,,,,,,Z\n"
                                             "M,Kind,1,,,,,,,,,,K\n"
                                             "N, 5\n"));

        // Read back, a blank item keeps its place, an item longer than ten characters is cut to
        // ten, and surrounding blanks are trimmed.
        const CaliperProgram back = Read("V,2.5\nT,Owner,1,10,,,,,,,,A, ,C,abcdefghijkl,  x  \n");
        const ValueList& values = back.headers[0].values;
        QCOMPARE(values.item(1), QString("A"));
        QCOMPARE(values.item(2), QString());  // a blank keeps its place until written
        QCOMPARE(values.item(3), QString("C"));
        QCOMPARE(values.item(4), QString("abcdefghij"));
        QCOMPARE(values.item(5), QString("x"));
    }

    void commaInANameShiftsTheLine()
    {
        CaliperProgram p;
        // A comma in a name is written as it is, so reading splits the name: "A" lands in the code
        // field and reads as 0, and the code 0 becomes the length.
        p.headers[0] = {"Plot,A", 0, {}, "3", "", {}};
        const QByteArray lines = ProgramLines(p);
        QVERIFY(lines.contains("T,Plot,A,0,3,,,,,,,\n"));
        const CaliperProgram back = Read(lines);
        QCOMPARE(back.headers[0].name, QString("Plot"));
        QCOMPARE(back.headers[0].kind, 0);  // "A" read as a code is 0
        QCOMPARE(back.headers[0].length, QString("0"));
    }

    void lineEnds()
    {
        // Passed without Crlf: CR alone, CRLF, LF and a last line with no end each end a line.
        const CaliperProgram p =
            ReadProgramData("V,2.5,CR,,0,,1,0000,\rT,A,0,1\r\nT,B,0,1\nT,C,0,1", LanguageBase()).program;
        QCOMPARE(p.name, QString("CR"));
        QCOMPARE(p.headers[1].name, QString("B"));
        QCOMPARE(p.headers[2].name, QString("C"));
    }

    // A text editor may save the file with a UTF-8 byte-order mark: the V
    // line is still the first line, and the file keeps its layout.
    void byteOrderMarkIsDropped()
    {
        const CaliperProgram p = Read("\xEF\xBB\xBFV,2.5,BOM,,0,,1,0000,\nT,Owner,1,10,,,,,,,A,B\n");
        QCOMPARE(p.name, QString("BOM"));
        // Item 1 is B, the newer layout's reading, so the V line was recognised behind the mark.
        QCOMPARE(p.headers[0].values.item(1), QString("B"));
        // Only at the very start.
        QCOMPARE(Read("V,2.5,\xEF\xBB\xBFP\n").name.size(), 4);
    }

    // Whether the text had anything of a table: a V line or a field line.
    void holdsTable_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<bool>("table");
        // Only a capital V, T, E or M followed by a comma counts. N and W lines, lower case and
        // words starting with those letters do not.
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("other text") << QByteArray("Vendor,Price\nPine,12\n") << false;
        QTest::newRow("N and W lines only") << QByteArray("N,1\nW,0,0,1\n") << false;
        QTest::newRow("lower-case lines") << QByteArray("v,2.5\nt,A,0,1\n") << false;
        QTest::newRow("words that begin like lines") << QByteArray("Volume\nTotal,5\nMean 2\n") << false;
        QTest::newRow("V line only") << QByteArray("V,2.5,P,,0,,1,0000,\n") << true;
        QTest::newRow("older layout, no V line") << QByteArray("T,A,0,2\n") << true;
        QTest::newRow("measure field only") << QByteArray("M,Dia,2,3\n") << true;
        QTest::newRow("V line after a byte-order mark") << QByteArray("\xEF\xBB\xBFV,2.5\n") << true;
    }
    void holdsTable()
    {
        QFETCH(QByteArray, lines);
        QFETCH(bool, table);
        QCOMPARE(ReadProgramData(Crlf(lines), LanguageBase()).holdsTable, table);
    }

    // Text pasted from a spreadsheet may bring line breaks and tabs into any
    // text of the program: written, each is a space, so every line of the
    // file stays whole and reads back as the same fields.
    void controlCharactersNeverBreakALine()
    {
        CaliperProgram p;
        // Each control character becomes one blank, so the CRLF inside the name gives two: "P  1".
        p.name = "P\r\n1";
        p.description = "Plot\tA";
        p.headers[0] = {"Owner\n", 1, {}, "10", "", {}};
        p.headers[0].values.setItem(1, "State\r\n");
        p.headers[0].values.setItem(2, "\n");  // nothing but a break: blank
        p.headers[1] = {"\r\n", 0, {}, "3", "", {}};  // unnamed, not written
        ChooseMeasureType(p.measure(1), kTXT);
        p.measure(1).name = "Species";
        p.measure(1).length = "8";
        p.measure(1).values.setItem(1, "Spruce\n");
        p.measure(1).values.setItem(2, "Pine\x0b\x7f");
        ChooseMeasureType(p.measure(2), kNUM);
        p.measure(2).name = "Dia\u2028";
        p.measure(2).length = "3";
        p.measure(2).unit = "mm\n";
        p.measure(2).askIf = "1>0\n";
        p.treeNumberStart = "1\n";
        // Names, units, ask-ifs and items lose the blank a trailing break became, while the tree
        // number start keeps it (N,1 ). U+2028, vertical tab and DEL are handled the same way.
        QCOMPARE(ProgramLines(p), QByteArray("V,2.5,P  1,Plot A,0,,1,0000,\n"
                                             "T,Owner,1,10,,,,,,,,State\n"
                                             "M,Species,1,8,,,,,,,,,Spruce,Pine\n"
                                             "M,Dia,0,3,,,,,mm,,,1>0\n"
                                             "N,1 \n"));
    }

    void stopsAtTheFirstMisfit_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("stopLine");
        QTest::addColumn<int>("stop");
        QTest::addColumn<QByteArray>("kept");
        // Twenty T lines fill the header slots and later ones run on into the five lot slots. So
        // the 26th is one too many, and the 25th is written as an E line.
        QByteArray t25;
        for (int i = 1; i <= 25; ++i)
            t25 += "T,F" + QByteArray::number(i) + ",0,2\n";
        QTest::newRow("26th T line") << t25 + "T,F26,0,2\nN,7\n" << 26
                                     << int(ReadStop::TooManyHeaderFields) << QByteArray("E,F25,0,2");
        QTest::newRow("sixth E line") << QByteArray("E,A,0,1\nE,B,0,1\nE,C,0,1\nE,D,0,1\nE,E,0,1\nE,F,0,1\n")
                                      << 6 << int(ReadStop::TooManyLotFields) << QByteArray("E,E,0,1");
        QByteArray m30;
        for (int i = 1; i <= 30; ++i)
            m30 += "M,F" + QByteArray::number(i) + ",0,2\n";
        QTest::newRow("31st M line") << m30 + "M,F31,0,2\n" << 31 << int(ReadStop::TooManyMeasureFields)
                                     << QByteArray("M,F30,0,2,");
        QByteArray items;
        for (int i = 1; i <= 21; ++i)
            items += ",I" + QByteArray::number(i);
        QTest::newRow("21st item") << "V,2.5\nT,Long,1,5,,,,,,," + items + "\nN,7\n" << 2
                                   << int(ReadStop::TooManyValueItems) << QByteArray(",I19,I20\n");
        // Twenty items followed by blank fields pass: blanks do not count as items, and reading
        // reaches N,7.
        QTest::newRow("20 items and blanks") << "V,2.5\nT,Long,1,5,,,,,,," + items.left(items.lastIndexOf(',')) + ", ,,\nN,7\n"
                                             << 0 << int(ReadStop::None) << QByteArray("N,7");
        QTest::newRow("attribute too large") << QByteArray("V,2.5,P,D,40000,,1,0000,\nN,7\n") << 1
                                             << int(ReadStop::NumberTooLarge) << QByteArray("V,2.5,P,D,0,");
        // A code that is too large or unknown is held as -1 and written back as -1; a negative
        // code counts as unknown rather than too large.
        QTest::newRow("code too large") << QByteArray("T,A,0,1\nT,B,99999,1\nN,7\n") << 2
                                        << int(ReadStop::NumberTooLarge) << QByteArray("T,B,-1,");
        QTest::newRow("measure code 62") << QByteArray("M,A,0,1\nM,B,62,1\nN,7\n") << 2
                                         << int(ReadStop::UnknownTypeCode) << QByteArray("M,B,-1,");
        QTest::newRow("negative code") << QByteArray("T,A,-2,1\n") << 1
                                       << int(ReadStop::UnknownTypeCode) << QByteArray("T,A,-1,");
    }
    void stopsAtTheFirstMisfit()
    {
        QFETCH(QByteArray, lines);
        QFETCH(int, stopLine);
        QFETCH(int, stop);
        QFETCH(QByteArray, kept);
        // With ReadStop::None the line is 0, as in the twenty-items row.
        ReadStopAt at;
        const CaliperProgram p = Read(lines, &at);
        QCOMPARE(int(at.reason), stop);
        QCOMPARE(at.line, stopLine);
        const QByteArray written = ProgramLines(p);
        QVERIFY2(written.contains(kept), written.constData());
        // Nothing after the stop: the N line is never reached.
        QCOMPARE(written.contains("N,7"), stop == int(ReadStop::None));
    }

    void moreThanTwentyTLinesRunIntoTheLotSlots()
    {
        QByteArray lines;
        for (int i = 1; i <= 21; ++i)
            lines += "T,F" + QByteArray::number(i) + ",3,8\n";
        ReadStopAt at;
        CaliperProgram p = Read(lines + "E,Lot,1,4\n", &at);
        QCOMPARE(at.reason, ReadStop::None);
        // The 21st T line fills slot 20, the first lot slot; an E line after it takes the same
        // slot and overwrites it.
        QCOMPARE(p.headers[19].name, QString("F20"));
        QCOMPARE(p.headers[20].name, QString("Lot"));  // the E line overwrote F21
        p = Read(lines);
        // T code 3 in a lot slot gives lot kind 2, Date, and the slot is written as an E line with
        // code 3.
        QCOMPARE(p.headers[20].kind, 2);  // Date in the lot list
        QVERIFY(ProgramLines(p).contains("E,F21,3,8,"));
    }

    void unopenableFileGivesNoProgram()
    {
        const auto read = ReadProgramFile("/nonexistent/x.prg", LanguageBase());
        // A file that cannot be opened gives a failure naming its path rather than an empty
        // program.
        QVERIFY(!read);
        QCOMPARE(read.failure().kind, ProgramReadFailure::Unreadable);
        QCOMPARE(read.failure().path, QString("/nonexistent/x.prg"));
    }

    void wordLines_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("wordDir");
        QTest::addColumn<QList<QByteArray>>("expected");
        // Rows with an empty folder pass an empty string for the word folder; the fixture rows use
        // a test folder of word files.
        const QString shipped;
        const QString fixture = TestDataFile("program/words");
        // The first W line gives the base divided by 1000: 0 for base 0, 7 for 7000.
        QTest::newRow("Finnish, mapped") << 0 << shipped
                                         << QList<QByteArray>{"W,0,0,0", "W,1,1,Er\x84", "W,1,2,Kuvio"};
        QTest::newRow("Latvian takes Finnish") << 7000 << shipped
                                               << QList<QByteArray>{"W,0,0,7", "W,1,1,Er\x84"};
        QTest::newRow("German") << 3000 << shipped
                                << QList<QByteArray>{"W,0,0,3", "W,1,1,Aufnahme", "W,1,2,Bestand"};
        QTest::newRow("Portuguese") << 8000 << shipped
                                    << QList<QByteArray>{"W,0,0,8", "W,1,1,Levantamento"};
        QTest::newRow("Czech byte for byte") << 4000 << shipped
                                             << QList<QByteArray>{"W,0,0,4", "W,1,1,Zak\xE1zka"};
        QTest::newRow("Russian byte for byte") << 5000 << shipped
                                               << QList<QByteArray>{"W,0,0,5", "W,1,1,\xCE\xE1\xFA\xE5\xEA\xF2"};
        QTest::newRow("Polish") << 9000 << shipped << QList<QByteArray>{"W,0,0,9", "W,1,1,Obiekt"};
        QTest::newRow("Polish mapped") << 9000 << fixture
                                       << QList<QByteArray>{"W,0,0,9", "W,1,1,\x8E\x94", "W,1,2,ab", "W,2,1,x"};
        QTest::newRow("Czech not mapped") << 4000 << fixture
                                          << QList<QByteArray>{"W,0,0,4", "W,1,1,\xC4\xF6"};
        // In English, short lines in the fixture come out as single blanks among the W lines.
        QTest::newRow("short lines") << 1000 << fixture
                                     << QList<QByteArray>{"W,0,0,1", "W,1,1,Forest", " ", " ", "W,2,1,Tree"};
    }
    void wordLines()
    {
        QFETCH(int, base);
        QFETCH(QString, wordDir);
        QFETCH(QList<QByteArray>, expected);
        SetLanguageBase(base);
        const auto result = ProgramFileBytes(CaliperProgram(), base, wordDir);
        QVERIFY2(result.ok(), result.ok() ? "" : qPrintable(ProgramWriteFailureText(result.failure())));
        const QList<QByteArray> w = WLines(*result);
        QCOMPARE(w.mid(0, expected.size()), expected);
        if (wordDir.isEmpty())
            QCOMPARE(w.size(), 1 + 40 + 15);
    }

    void failedWritesKeepTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("table.prg");
        // The file starts with known bytes so that each failure can be shown to leave it as it
        // was.
        WriteAll(path, "EARLIER");

        CaliperProgram gps;
        // Kind 4 with its last member left empty fails with GpsKindMissing; the failure gives slot
        // 2, and its message names the field.
        gps.headers[2] = {"Where", 4, {}, "9", "4", {}};
        const auto failureOf = [](const Result<void, ProgramWriteFailure>& result) {
            return result ? std::optional<ProgramWriteFailure>() : result.failure();
        };
        std::optional<ProgramWriteFailure> failure = failureOf(WriteProgramFile(path, gps, LanguageBase()));
        QVERIFY(failure);
        QCOMPARE(failure->kind, ProgramWriteFailure::GpsKindMissing);
        QCOMPARE(failure->slot, 2);
        QVERIFY(ProgramWriteFailureText(*failure).contains("Where"));
        QCOMPARE(ReadAll(path), QByteArray("EARLIER"));

        // A word folder without its word file fails with WordFileUnreadable; the message names
        // InterpreterWords.txt.
        failure = failureOf(WriteProgramFile(path, CaliperProgram(), kEnglish, dir.filePath("no-words")));
        QVERIFY(failure);
        QCOMPARE(failure->kind, ProgramWriteFailure::WordFileUnreadable);
        QVERIFY(ProgramWriteFailureText(*failure).contains("InterpreterWords.txt"));
        QCOMPARE(ReadAll(path), QByteArray("EARLIER"));

        // A target in a folder that does not exist gives CannotWrite, and the message starts with
        // text 302 up to its %1.
        failure = failureOf(WriteProgramFile(dir.filePath("missing/table.prg"), CaliperProgram(), LanguageBase()));
        QVERIFY(failure);
        QCOMPARE(failure->kind, ProgramWriteFailure::CannotWrite);
        QVERIFY(ProgramWriteFailureText(*failure).startsWith(Tx(302).section("%1", 0, 0)));

        // A valid write replaces the file, with CRLF ends and the word lines after the N line.
        QVERIFY(WriteProgramFile(path, CaliperProgram(), LanguageBase()).ok());
        QVERIFY(ReadAll(path).startsWith("V,2.5,,,0,,1,0000,\r\nN,1\r\nW,0,0,1\r\n"));
    }

    void writeMessagesInEveryLanguage()
    {
        for (const LanguageOption& option : LanguageOptions()) {
            if (!option.selectable)
                continue;
            // Texts 300 to 302 must each hold %1, and in every selectable language other than
            // English must differ from the English text.
            for (int id = 300; id <= 302; ++id) {
                const QString text = TxIn(option.base, id);
                QVERIFY2(text.contains("%1") && (option.base == kEnglish || text != TxIn(kEnglish, id)),
                         qPrintable(QString("%1 %2").arg(option.caption).arg(id)));
            }
        }
    }

    void textsInTheLanguagesCodePage()
    {
        // The read-back below uses LanguageBase(), so it is set to Russian first.
        SetLanguageBase(kRussian);
        CaliperProgram p;
        p.name = QString::fromUtf8("Лес");
        p.headers[0] = {QString::fromUtf8("Порода"), 1, {}, "8", "", {}};
        p.headers[0].values.setItem(1, QString::fromUtf8("Сосна"));
        // Under Russian the name's three letters become three bytes of the language's code page,
        // and reading turns them back into the same text.
        const QByteArray bytes = ProgramFileBytes(p, kRussian).value();
        QVERIFY(bytes.startsWith("V,2.5,\xCB\xE5\xF1,"));
        const CaliperProgram back = ReadProgramData(bytes, LanguageBase()).program;
        QCOMPARE(back.headers[0].values.item(1), QString::fromUtf8("Сосна"));
    }

    // Characters the code page has no byte for stop the write and are named
    // with their field; the same texts in a language that holds them pass.
    void charactersTheCodePageLacks_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<ProgramFill>("fill");
        QTest::addColumn<int>("place");  // -1: written
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QStringList>("characters");
        using U = UnheldCharacters;
        const auto lodz = [](CaliperProgram& p) { p.headers[3] = {QString::fromUtf8("Łódź"), 1, {}, "8", "", {}}; };
        const auto unit = [](CaliperProgram& p) {
            p.measure(2).name = "Vol";
            p.measure(2).type = kNUM;
            p.measure(2).unit = QString::fromUtf8("m³");
        };
        // Only the characters English lacks are listed, once each and in order: Ł and ź, while ó
        // passes.
        QTest::newRow("Polish name under English") << int(kEnglish) << ProgramFill(lodz)
                                                   << int(U::HeaderField) << 3 << QString::fromUtf8("Łódź")
                                                   << QStringList{QString::fromUtf8("Ł"), QString::fromUtf8("ź")};
        QTest::newRow("the same under Polish") << int(kPolish) << ProgramFill(lodz) << -1
                                               << -1 << QString() << QStringList();
        // The superscript three of the unit is missing under Russian but held under German.
        QTest::newRow("cubic metre under Russian")
            << int(kRussian) << ProgramFill(unit) << int(U::MeasureField) << 2
            << QString("Vol") << QStringList{QString::fromUtf8("³")};
        QTest::newRow("cubic metre under German") << int(kGerman) << ProgramFill(unit)
                                                  << -1 << -1 << QString() << QStringList();
        // A character that appears twice is listed once.
        QTest::newRow("list item, each character once")
            << int(kEnglish) << ProgramFill([](CaliperProgram& p) {
                   p.headers[0] = {"Species", 1, {}, "8", "", {}};
                   p.headers[0].values.setItem(1, "Pine");
                   p.headers[0].values.setItem(4, QString::fromUtf8("Śliwa Ś"));
               })
            << int(U::HeaderField) << 0 << QString("Species") << QStringList{QString::fromUtf8("Ś")};
        QTest::newRow("description in Cyrillic")
            << int(kEnglish) << ProgramFill([](CaliperProgram& p) {
                   p.description = QString::fromUtf8("Ель");
               })
            << int(U::Description) << -1 << QString()
            << QStringList{QString::fromUtf8("Е"), QString::fromUtf8("л"), QString::fromUtf8("ь")};
        // A character beyond U+FFFF is one entry, not two UTF-16 halves.
        QTest::newRow("a character beyond U+FFFF is one")
            << int(kEnglish) << ProgramFill([](CaliperProgram& p) {
                   p.name = QString::fromUtf8("Tree🌲");
               })
            << int(U::ProgramName) << -1 << QString() << QStringList{QString::fromUtf8("🌲")};
    }

    void charactersTheCodePageLacks()
    {
        QFETCH(int, base);
        QFETCH(ProgramFill, fill);
        QFETCH(int, place);
        QTemporaryDir dir;
        const QString path = dir.filePath("table.prg");
        WriteAll(path, "EARLIER");
        CaliperProgram p;
        fill(p);
        const auto written = WriteProgramFile(path, p, base);
        if (place < 0) {
            QVERIFY(written.ok());
            const QByteArray bytes = ReadAll(path);
            // On success nothing before the word lines is a question mark, so no character was
            // replaced.
            QVERIFY(!bytes.left(bytes.indexOf("\r\nW,")).contains('?'));
            return;
        }
        QVERIFY(!written);
        QCOMPARE(written.failure().kind, ProgramWriteFailure::CharactersNotHeld);
        const UnheldCharacters& unheld = written.failure().unheld;
        QCOMPARE(int(unheld.place), place);
        QTEST(unheld.slot, "slot");
        QTEST(unheld.fieldName, "fieldName");
        QTEST(unheld.characters, "characters");
        QCOMPARE(ReadAll(path), QByteArray("EARLIER"));
    }

    void unheldCharactersAreNamedInTheMessage()
    {
        UnheldCharacters unheld{UnheldCharacters::HeaderField, 3, QString::fromUtf8("Łódź"),
                                {QString::fromUtf8("Ł"), QString::fromUtf8("ź")}};
        // The message names the field and gives each character with its code point.
        QCOMPARE(UnheldCharactersText(unheld),
                 QString::fromUtf8("The table was not saved: field \"Łódź\" holds characters that the code page of "
                                   "this language cannot store: Ł (U+0141), ź (U+017A). Change them and save again."));
        // For the description, the field is named by its caption rather than by fieldName.
        unheld.place = UnheldCharacters::Description;
        QVERIFY(UnheldCharactersText(unheld).contains("\"Program description\""));
    }

    // The ready tables are exactly what the editor saves, valid, and made
    // for their calculation (program identity 1 for the inventory; the stock
    // table's own, which the inventory refuses).
    void readyTables_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("measureFields");
        QTest::addColumn<QString>("identity");
        QTest::newRow("inventory") << "inventory.prg" << 5 << "1";
        QTest::newRow("stock") << "stock.prg" << 2 << "9999";
    }

    void readyTables()
    {
        QFETCH(QString, name);
        QFETCH(int, measureFields);
        test::LanguageGuard english(kEnglish);
        // The ready tables are read from AppPaths::ReadyTablesDir() and must read without a stop,
        // validate, and write back byte for byte.
        const QString path = AppPaths::ReadyTablesDir() + "/" + name;
        auto read = ReadProgramFile(path, LanguageBase());
        QVERIFY(read);
        QCOMPARE(read->stop.reason, ReadStop::None);
        CaliperProgram& program = read->program;
        // The identity checked is attribute 2 of the V line.
        QTEST(program.attribute2, "identity");
        QVERIFY(!ValidateProgram(program));
        int defined = 0;
        // Counts the measure slots 1 to 30 that have a name.
        for (int slot = 1; slot <= 30; ++slot)
            defined += program.measure(slot).name.isEmpty() ? 0 : 1;
        QCOMPARE(defined, measureFields);
        const auto written = ProgramFileBytes(program, kEnglish);
        QVERIFY(written);
        QCOMPARE(*written, test::ReadAll(path));
    }
};

QTEST_GUILESS_MAIN(ProgramFileTest)
#include "tst_program_file.moc"
