/*
 * Checks the template workbook reader and writer against hand-built packages. ForeignPackage
 * assembles an archive part by part, WriteZipParts zips it, and TemplateWorkbook::FromData,
 * ReadData or Open parses it into worksheets addressed by 1-based sheet, row and column. The fill
 * tests set cells and save. They then read the saved bytes back in two ways: through
 * TemplateWorkbook, and part by part with Part, which lets them check both the values and the
 * exact XML written. The limit tests grow single parts of the same package past the reader's
 * limits and compare the WorkbookLimit that ReadData or Read reports.
 */
#include "TestSupport.h"
#include "xlsx/CellText.h"
#include "xlsx/TemplateWorkbook.h"
#include "xlsx/TemplateZip.h"
#include "xlsx/WorkbookWriter.h"

#include <xlsxwriter.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <QtTest>

using namespace caliprog;

namespace {

// A content-types part with no entries; every package built from ForeignPackage still opens with
// it.
const QByteArray kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";
// Points the package at xl/workbook.xml, from which the workbook's own relationships lead on to
// the sheets and the other parts.
const QByteArray kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

// A package as a spreadsheet program other than ours writes it: a prefixed
// main namespace, rich text and phonetic runs, inline strings, cells without
// references, a chart sheet between the worksheets, a hidden active sheet.
std::vector<ZipPart> ForeignPackage()
{
    // Binds the main namespace to the prefix x, so every element in the worksheets and workbook is
    // read through that prefix and not by a bare name.
    const QByteArray ns = R"(xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                          R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
    // Tests patch parts by their index in this order: 2 is the workbook, 4 the shared strings, 5
    // the styles, 6 the hidden sheet one.xml and 8 the sheet Page, two.xml. The third relationship
    // target is absolute and the others are relative to xl/, and both forms must resolve. Shared
    // strings 0, 1 and 2 are plain, rich with a phonetic run, and escaped with preserved spaces.
    // The xf at index 1 carries numFmtId 2.
    return {
        {"[Content_Types].xml", kContentTypes},
        {"_rels/.rels", kRootRels},
        {"xl/workbook.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "<x:workbook " + ns + "><x:bookViews><x:workbookView activeTab=\"0\"/></x:bookViews><x:sheets>"
         R"(<x:sheet name="Hidden" sheetId="1" state="hidden" r:id="rId1"/>)"
         R"(<x:sheet name="Chart" sheetId="2" r:id="rId2"/>)"
         R"(<x:sheet name="Page" sheetId="3" r:id="rId3"/>)"
         "</x:sheets></x:workbook>"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/one.xml"/>)"
         R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="chartsheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/two.xml"/>)"
         R"(<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
         R"(<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
         "</Relationships>"},
        {"xl/sharedStrings.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         R"(<x:sst xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
         R"(<x:si><x:t>#B1</x:t></x:si>)"
         R"(<x:si><x:r><x:t>#L1</x:t></x:r><x:r><x:rPr><x:b/></x:rPr><x:t>,2</x:t></x:r><x:rPh><x:t>ph</x:t></x:rPh></x:si>)"
         R"(<x:si><x:t xml:space="preserve"> two_x000A_lines </x:t></x:si>)"
         "</x:sst>"},
        {"xl/styles.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         R"(<x:styleSheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
         R"(<x:fonts count="1"><x:font/></x:fonts>)"
         R"(<x:cellXfs count="2"><x:xf numFmtId="0" fontId="0"/><x:xf numFmtId="2" fontId="0" applyNumberFormat="1"/></x:cellXfs>)"
         "</x:styleSheet>"},
        {"xl/worksheets/one.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "<x:worksheet " + ns + "><x:sheetViews><x:sheetView tabSelected=\"1\" workbookViewId=\"0\"/></x:sheetViews>"
         R"(<x:sheetData><x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c></x:row></x:sheetData></x:worksheet>)"},
        {"xl/chartsheets/sheet1.xml", "<chartsheet/>"},
        {"xl/worksheets/two.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "<x:worksheet " + ns + "><x:cols><x:col min=\"1\" max=\"1\" width=\"20\" customWidth=\"1\"/></x:cols><x:sheetData>"
         R"(<x:row r="2"><x:c r="A2" s="1" t="s"><x:v>1</x:v></x:c><x:c t="inlineStr"><x:is><x:t>#C1</x:t></x:is></x:c>)"
         R"(<x:c s="1"><x:v>150</x:v></x:c><x:c t="b"><x:v>1</x:v></x:c><x:c t="e"><x:v>#N/A</x:v></x:c></x:row>)"
         R"(<x:row><x:c r="A3" t="str"><x:f>"#"&amp;"B2"</x:f><x:v>#B2</x:v></x:c><x:c r="B3"><x:f>1+1</x:f><x:v>2</x:v></x:c>)"
         R"(<x:c r="C3" t="s"><x:v>2</x:v></x:c><x:c r="D3"/><x:c r="E3"><x:v>0.054</x:v></x:c></x:row>)"
         R"(</x:sheetData><x:mergeCells count="1"><x:mergeCell ref="F1:G1"/></x:mergeCells></x:worksheet>)"},
    };
}

// Every caller uses the result unchecked, so a package that fails to open stops the whole run
// through qFatal instead of returning.
TemplateWorkbook Foreign()
{
    const std::optional<QByteArray> data = WriteZipParts(ForeignPackage());
    std::optional<TemplateWorkbook> book = data ? TemplateWorkbook::FromData(*data) : std::nullopt;
    if (!book)
        qFatal("the foreign package does not open");
    return std::move(*book);
}

// The reading limit the package passes; None when it opens or is no
// workbook at all.
WorkbookLimit LimitPassed(const std::vector<ZipPart>& parts)
{
    // The parts must zip, because the result of WriteZipParts is dereferenced directly.
    const Result<TemplateWorkbook, WorkbookLimit> book = TemplateWorkbook::ReadData(*WriteZipParts(parts));
    return book ? WorkbookLimit::None : book.failure();
}

// Returns the named part's bytes, or an empty array when no part has that name. The archive must
// unzip, because value() is taken of the read result.
QByteArray Part(const QByteArray& archive, const QString& name)
{
    const std::optional<std::vector<ZipPart>> parts = ReadZipParts(archive);
    for (const ZipPart& part : parts.value())
        if (part.name == name)
            return part.data;
    return {};
}

}  // namespace

// Each slot builds its own workbook and files, so the slots share no state.
class XlsxTemplateTest : public QObject {
    Q_OBJECT
private slots:
    void readsWhatOtherProgramsWrite()
    {
        const TemplateWorkbook book = Foreign();
        QCOMPARE(book.worksheetCount(), 2);  // the chart sheet is no worksheet
        QCOMPARE(book.worksheetName(1), QString("Hidden"));
        QCOMPARE(book.worksheetName(2), QString("Page"));
        QVERIFY(book.isHidden(1));
        // A1 of sheet 1 holds shared string 0.
        QCOMPARE(book.cell(1, 1, 1).text, QString("#B1"));
        using K = TemplateWorkbook::CellKind;
        // cell(2, 1) is A2 of Page.
        const auto cell = [&](int row, int column) { return book.cell(2, row, column); };
        QCOMPARE(cell(2, 1).text, QString("#L1,2"));  // rich text runs, phonetic run left out
        QCOMPARE(cell(2, 2).text, QString("#C1"));    // inline string, cell found without reference
        // C2 has the style s=1, but its text is the stored 150, with no formatting applied.
        QCOMPARE(cell(2, 3).kind, K::Number);
        QCOMPARE(cell(2, 3).text, QString("150"));
        // A boolean cell with the value 1 reads as TRUE.
        QCOMPARE(cell(2, 4).text, QString("TRUE"));
        QCOMPARE(cell(2, 5).kind, K::Error);
        QCOMPARE(cell(2, 5).text, QString("#N/A"));
        QVERIFY(cell(3, 1).formula);  // a row without a number follows the one before
        // A formula cell's text is its cached value, not the formula.
        QCOMPARE(cell(3, 1).text, QString("#B2"));
        QCOMPARE(cell(3, 2).text, QString("2"));
        // Shared string 2: the _x000A_ escape becomes a newline, and xml:space="preserve" keeps
        // the spaces at both ends.
        QCOMPARE(cell(3, 3).text, QString(" two\nlines "));
        // D3 exists as an empty element and reads as Blank, just like I9, which is never stored.
        QCOMPARE(cell(3, 4).kind, K::Blank);
        QCOMPARE(cell(9, 9).kind, K::Blank);
        QCOMPARE(book.storedCells(2, 3, 2).size(), size_t(4));
    }

    void readsWhatOurOwnWriterWrites()
    {
        // libxlsxwriter's archives end in a zip64 record.
        QTemporaryDir dir;
        const QString path = dir.filePath("own.xlsx");
        WorkbookWriter writer(path);
        lxw_worksheet* sheet = writer.addWorksheet("Own");
        // The writer takes 0-based rows and columns and the reader 1-based ones: (0, 0) comes back
        // as cell(1, 1, 1), and (1, 2) as cell(1, 2, 3).
        writer.writeText(sheet, 0, 0, u"#B1");
        writer.writeNumber(sheet, 1, 2, 2.5);
        QVERIFY(writer.commit());
        const std::optional<TemplateWorkbook> book = TemplateWorkbook::Open(path);
        QVERIFY(book);
        QCOMPARE(book->worksheetName(1), QString("Own"));
        QCOMPARE(book->cell(1, 1, 1).text, QString("#B1"));
        QCOMPARE(book->cell(1, 2, 3).text, QString("2.5"));
    }

    void fillsAndKeepsTheRest()
    {
        TemplateWorkbook book = Foreign();
        // A2 was shared string 1. setText replaces it, and the XML checks below show it written
        // inline and escaped.
        QVERIFY(book.setText(2, 2, 1, "North & <South>"));
        QVERIFY(book.setNumber(2, 2, 2, 0.054, "0.000"));  // General: gets the format
        QVERIFY(book.setNumber(2, 2, 3, 7, "0.000"));      // formatted already: keeps its own
        // Clears C3, which held shared string 2.
        QVERIFY(book.clear(2, 3, 3));
        // Page stores no row 40, so setText returns false there rather than adding a cell.
        QVERIFY(!book.setText(2, 40, 1, "not stored"));
        book.setGridlinesShown(2, false);
        const std::optional<QByteArray> saved = book.save();
        QVERIFY(saved);

        // Parses the saved bytes with the same reader, so each fill is checked as a value as well
        // as in the XML.
        const std::optional<TemplateWorkbook> again = TemplateWorkbook::FromData(*saved);
        QVERIFY(again);
        QCOMPARE(again->cell(2, 2, 1).text, QString("North & <South>"));
        QCOMPARE(again->cell(2, 2, 2).text, QString("0.054"));
        QCOMPARE(again->cell(2, 2, 3).text, QString("7"));
        QCOMPARE(again->cell(2, 3, 3).kind, TemplateWorkbook::CellKind::Blank);
        QCOMPARE(again->cell(2, 3, 1).text, QString("#B2"));  // untouched formula

        const QByteArray sheet = Part(*saved, "xl/worksheets/two.xml");
        // The new text goes inline with xml:space="preserve", with &, < and > escaped, and the
        // cell keeps its reference A2 and its style s=1.
        QVERIFY(sheet.contains(R"(<x:c r="A2" s="1" t="inlineStr"><x:is><x:t xml:space="preserve">North &amp; &lt;South&gt;</x:t></x:is></x:c>)"));
        // B2 had no style, so it was General and takes the new xf. The styles had xfs 0 and 1, so
        // the appended one is index 2.
        QVERIFY(sheet.contains(R"(<x:c s="2"><x:v>0.054</x:v></x:c>)"));
        // C2 keeps s=1, because its format was not General.
        QVERIFY(sheet.contains(R"(<x:c s="1"><x:v>7</x:v></x:c>)"));
        // Gridlines: a sheet view put before the columns, where it belongs.
        QVERIFY(sheet.contains(R"(<x:sheetViews><x:sheetView workbookViewId="0" showGridLines="0"/></x:sheetViews><x:cols>)"));
        // The merge range survives the rewrite of the sheet part.
        QVERIFY(sheet.contains(R"(<x:mergeCell ref="F1:G1"/>)"));
        const QByteArray styles = Part(*saved, "xl/styles.xml");
        // The styles had no numFmts element, so one is created for the single new code 0.000, with
        // the id 164.
        QVERIFY(styles.contains(R"(<x:numFmts count="1"><x:numFmt numFmtId="164" formatCode="0.000"/></x:numFmts>)"));
        // Two xfs plus the one appended give a count of 3. The new xf copies fontId 0 from xf 0
        // and points at format 164.
        QVERIFY(styles.contains(R"(<x:cellXfs count="3">)"));
        QVERIFY(styles.contains(R"(<x:xf numFmtId="164" fontId="0" applyNumberFormat="1"/>)"));
        // The active sheet was hidden: the first visible one takes over.
        const QByteArray workbook = Part(*saved, "xl/workbook.xml");
        QVERIFY(workbook.contains(R"(<x:workbookView activeTab="1"/>)"));
        // Saving adds fullCalcOnLoad, so a spreadsheet program recalculates the formulas on
        // opening instead of keeping the cached values.
        QVERIFY(workbook.contains(R"(<x:calcPr fullCalcOnLoad="1"/>)"));
        // The hidden sheet also loses its selected-tab flag.
        QVERIFY(Part(*saved, "xl/worksheets/one.xml").contains(R"(tabSelected="0")"));
        // Parts nobody filled are written back as they were.
        for (const char* name : {"xl/sharedStrings.xml", "xl/chartsheets/sheet1.xml", "_rels/.rels"})
            QCOMPARE(Part(*saved, name), Part(*WriteZipParts(ForeignPackage()), name));
    }

    // LibreOffice saves General as a format of the workbook's own.
    void generalStoredAsAFormatOfItsOwn()
    {
        std::vector<ZipPart> parts = ForeignPackage();
        // Adds format 164, spelled GENERAL, and format 165, which is 0.0.
        parts[5].data.replace(R"(<x:fonts count="1">)",
                              R"(<x:numFmts count="2"><x:numFmt numFmtId="164" formatCode="GENERAL"/>)"
                              R"(<x:numFmt numFmtId="165" formatCode="0.0"/></x:numFmts><x:fonts count="1">)");
        // Two xfs are added to the existing two, so the count goes from 2 to 4, and the new xfs 2
        // and 3 use formats 164 and 165.
        parts[5].data.replace(R"(<x:cellXfs count="2">)", R"(<x:cellXfs count="4">)");
        parts[5].data.replace(R"(</x:cellXfs>)",
                              R"(<x:xf numFmtId="164" fontId="0"/><x:xf numFmtId="165" fontId="0"/></x:cellXfs>)");
        // In two.xml, D3 gets xf 2 (GENERAL) and a new cell F3 gets xf 3 (0.0).
        parts[8].data.replace(R"(<x:c r="D3"/>)", R"(<x:c r="D3" s="2"/><x:c r="F3" s="3"/>)");
        std::optional<TemplateWorkbook> book = TemplateWorkbook::FromData(*WriteZipParts(parts));
        QVERIFY(book);
        // Column 4 of row 3 is D3, and column 6 is F3.
        QVERIFY(book->setNumber(2, 3, 4, 0.05, "0.000"));
        QVERIFY(book->setNumber(2, 3, 6, 0.05, "0.000"));
        const QByteArray sheet = Part(*book->save(), "xl/worksheets/two.xml");
        // xf 2 counts as General even though its format id is 164, so D3 takes a new xf. The
        // existing xfs are 0 to 3, so the appended one is 4.
        QVERIFY(sheet.contains(R"(<x:c r="D3" s="4"><x:v>0.05</x:v></x:c>)"));
        QVERIFY(sheet.contains(R"(<x:c r="F3" s="3"><x:v>0.05</x:v></x:c>)"));  // its own 0.0 stays
    }

    // Control characters, a NUL and texts that look like the workbook's
    // escape: written so that openpyxl, and our own reader, read them back
    // exactly.
    void textsAreEscapedExactly()
    {
        // Control characters, a NUL, CR, LF and tab, strings in the _xHHHH_ form or broken
        // variants of it (unterminated, uppercase X, stray underscores), markup characters, a
        // character outside the basic plane, and U+FFFF.
        const QStringList texts = {QString("Hill") + QChar(1) + "top", QString("cut") + QChar(0) + "here",
                                   "cr\rlf\ntab\t", "_x0041_", QString("_x0041") + QChar(2), "__x_x", "_X0041_",
                                   "a_b & <c>", QString::fromUtf16(u"Mänty \U0001F332 \xFFFF")};
        for (const QString& text : texts) {
            // Checks the escaping alone, before any file is involved: DecodeCellText has to undo
            // CellTextUtf8 for every text.
            std::string stored = CellTextUtf8(text, XmlMarkup::LeftToWriter);
            QCOMPARE(DecodeCellText(QString::fromStdString(stored)), text);
        }
        QTemporaryDir dir;
        const QString templatePath = dir.filePath("template.xlsx");
        {
            // A template with the placeholder #B1 in row 1, one column for each text.
            WorkbookWriter writer(templatePath);
            lxw_worksheet* sheet = writer.addWorksheet("Page");
            for (int i = 0; i < texts.size(); ++i)
                writer.writeText(sheet, 0, lxw_col_t(i), u"#B1");
            QVERIFY(writer.commit());
        }
        std::optional<TemplateWorkbook> book = TemplateWorkbook::Open(templatePath);
        QVERIFY(book);
        for (int i = 0; i < texts.size(); ++i)
            QVERIFY(book->setText(1, 1, i + 1, texts[i]));
        const QString path = dir.filePath("escaped.xlsx");
        QVERIFY(book->saveAs(path));
        const std::optional<TemplateWorkbook> again = TemplateWorkbook::Open(path);
        QVERIFY(again);
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(again->cell(1, 1, i + 1).text, texts[i]);
        // Runs a Python one-liner that loads the saved file with openpyxl and prints the values of
        // row 1 of the first worksheet as a JSON array.
        const QByteArray read = test::RunSystemPython(
            {"-c", "import sys, json, openpyxl\n"
                   "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                   "print(json.dumps([c.value for c in ws[1]]))",
             path});
        const QJsonArray values = QJsonDocument::fromJson(read).array();
        // openpyxl opens the file and shows inline texts as stored, the
        // workbook's escapes undone by spreadsheet programs only.
        QCOMPARE(values.size(), texts.size());
        // The expected value is the escaped text that was stored, not the original text.
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(values[i].toString(),
                     QString::fromStdString(CellTextUtf8(texts[i], XmlMarkup::LeftToWriter)));
    }

    void refusesHostileTemplatesQuickly()
    {
        // Millions of empty cells that compress to almost nothing.
        std::vector<ZipPart> parts = ForeignPackage();
        // 3,000,000 copies of a 6-byte element make 18,000,000 bytes of identical text. The test
        // expects the compression limit to report it, not the element count.
        QByteArray cells;
        for (int i = 0; i < 3'000'000; ++i)
            cells += "<x:c/>";
        // Goes into one.xml (part 6) as a single row 9.
        parts[6].data.replace("<x:sheetData>", "<x:sheetData><x:row r=\"9\">" + cells + "</x:row>");
        QVERIFY(!TemplateWorkbook::FromData(*WriteZipParts(parts)));
        QCOMPARE(int(LimitPassed(parts)), int(WorkbookLimit::Compression));
        // A shared-string table of millions of empty strings.
        parts = ForeignPackage();
        QByteArray strings;
        for (int i = 0; i < 3'000'000; ++i)
            strings += "<x:si/>";
        // Appended to the shared-string table, part 4.
        parts[4].data.replace("</x:sst>", strings + "</x:sst>");
        QVERIFY(!TemplateWorkbook::FromData(*WriteZipParts(parts)));
        QCOMPARE(int(LimitPassed(parts)), int(WorkbookLimit::Compression));
        // Millions of elements of varied names, which compress as text does.
        parts = ForeignPackage();
        // Builds one element more than kMaxWorkbookElements, since the loop runs from 0 to the
        // limit inclusive.
        QByteArray varied;
        quint32 seed = 1;
        for (qint64 i = 0; i <= kMaxWorkbookElements; ++i) {
            // A linear congruential step. The two letters come from bits 16 and 24 of the seed, so
            // the names vary and the test expects the element limit to trip, not the compression
            // ratio.
            seed = seed * 1103515245 + 12345;
            varied += '<';
            varied += char('a' + (seed >> 16) % 26);
            varied += char('a' + (seed >> 24) % 26);
        }
        parts[6].data.replace("<x:sheetData>", "<x:sheetData>" + varied);
        QCOMPARE(int(LimitPassed(parts)), int(WorkbookLimit::Elements));
        // A part that grows more than a hundredfold beyond a megabyte.
        parts = ForeignPackage();
        // Four mebibytes of spaces inside a comment keep the XML well formed, so only the growth
        // of the part can refuse it.
        parts[8].data.replace("</x:worksheet>", "<!--" + QByteArray(4 * 1024 * 1024, ' ') + "--></x:worksheet>");
        QVERIFY(!TemplateWorkbook::FromData(*WriteZipParts(parts)));
        QCOMPARE(int(LimitPassed(parts)), int(WorkbookLimit::Compression));
        // More parts than any workbook has.
        parts = ForeignPackage();
        // kMaxZipParts + 1 empty parts, added on top of the nine already there.
        for (int i = 0; i <= kMaxZipParts; ++i)
            parts.push_back({QString("xl/extra/%1.bin").arg(i), QByteArray()});
        QCOMPARE(int(LimitPassed(parts)), int(WorkbookLimit::PartCount));
        // A file larger than any workbook read.
        QTemporaryDir dir;
        QFile huge(dir.filePath("huge.xlsx"));
        // Makes the file one byte over kMaxWorkbookFileSize by resizing it, without writing any
        // content.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(kMaxWorkbookFileSize + 1));
        huge.close();
        // Read reports the limit for a path, as ReadData does for bytes, and refuses on size
        // alone.
        const Result<TemplateWorkbook, WorkbookLimit> opened = TemplateWorkbook::Read(huge.fileName());
        QVERIFY(!opened);
        QCOMPARE(int(opened.failure()), int(WorkbookLimit::FileSize));
        QCOMPARE(int(LimitPassed(ForeignPackage())), int(WorkbookLimit::None));  // it opens
    }

    void noWorkbookWithoutVisibleSheets()
    {
        TemplateWorkbook book = Foreign();
        // Sheet 1 is already hidden, so hiding Page leaves only the chart sheet visible.
        book.setHidden(2, true);
        QVERIFY(book.save());  // the chart sheet is still shown
        std::vector<ZipPart> parts = ForeignPackage();
        // Without the chart sheet, the workbook has only the worksheets Hidden and Page.
        parts[2].data.replace(R"(<x:sheet name="Chart" sheetId="2" r:id="rId2"/>)", "");
        std::optional<TemplateWorkbook> single = TemplateWorkbook::FromData(*WriteZipParts(parts));
        QVERIFY(single);
        single->setHidden(2, true);
        // With both worksheets hidden there is nothing left to show, so save fails.
        QVERIFY(!single->save());
        // Unhiding sheet 1 gives the workbook a visible sheet again, and save succeeds.
        single->setHidden(1, false);
        QVERIFY(single->save());
    }

    void refusesWhatIsNoWorkbook()
    {
        QVERIFY(!TemplateWorkbook::FromData(QByteArray()));
        // A zip signature with no archive behind it. Parsing fails, but no limit is reported.
        QCOMPARE(int(TemplateWorkbook::ReadData("PK\x03\x04 not really a zip").failure()), int(WorkbookLimit::None));
        QVERIFY(!TemplateWorkbook::FromData("PK\x03\x04 not really a zip"));
        QVERIFY(!TemplateWorkbook::Open("/no/such/file.xlsx"));
        std::vector<ZipPart> parts = ForeignPackage();
        parts[2].data = "<x:workbook";  // broken XML
        QVERIFY(!TemplateWorkbook::FromData(*WriteZipParts(parts)));
        parts = ForeignPackage();
        // Drops one.xml, which rId1 names for the sheet Hidden.
        parts.erase(parts.begin() + 6);  // a worksheet the workbook names is missing
        QVERIFY(!TemplateWorkbook::FromData(*WriteZipParts(parts)));
    }

    void refusesAZipBomb()
    {
        std::vector<ZipPart> parts = ForeignPackage();
        // A part of zeros, one byte over kMaxZipPartSize, deflates to almost nothing.
        parts.push_back({"xl/media/huge.bin", QByteArray(kMaxZipPartSize + 1, '\0')});
        const std::optional<QByteArray> archive = WriteZipParts(parts);
        // The archive stays under 1 MiB, so the refusal has to come from the unpacked size of the
        // part.
        QVERIFY(archive && archive->size() < 1024 * 1024);
        QVERIFY(!ReadZipParts(*archive));
        QVERIFY(!TemplateWorkbook::FromData(*archive));
        WorkbookLimit passed = WorkbookLimit::None;
        // The optional second argument reports which limit stopped the read.
        QVERIFY(!ReadZipParts(*archive, &passed));
        QCOMPARE(int(passed), int(WorkbookLimit::Compression));
    }
};

// Uses a core application object without a GUI, since no slot here shows a widget.
QTEST_GUILESS_MAIN(XlsxTemplateTest)
#include "tst_xlsx_template.moc"
