// The inventory workbook and the stock report, read back by openpyxl.
#include "TestSupport.h"
#include "calc/CalculationStore.h"
#include "calc/CubicTable.h"
#include "calc/Inventory.h"
#include "calc/InventoryReport.h"
#include "calc/StemChart.h"
#include "calc/StockReport.h"
#include "app/Language.h"
#include "messages/FailureTexts.h"
#include "transfer/ResultGrid.h"
#include "xlsx/TemplateZip.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <xlsxwriter.h>

using namespace caliprog;

namespace {

// The workbook as openpyxl reads it: sheets, cells, widths, pictures.
QJsonObject Dump(const QString& path)
{
    // Runs the workbook-dump script on the file through the system Python and parses what it
    // prints; output that is not a JSON object gives an empty object, so the checks that follow
    // fail instead of crashing.
    return QJsonDocument::fromJson(test::RunSystemPython({test::TestDataFile("calc/dump_workbook.py"), path})).object();
}

QJsonObject Sheet(const QJsonObject& dump, int index = 0)
{
    return dump["sheets"].toArray()[index].toObject();
}

QJsonObject Cell(const QJsonObject& sheet, const QString& ref)
{
    return sheet["cells"].toObject()[ref].toObject();
}

QJsonValue Value(const QJsonObject& sheet, const QString& ref)
{
    // "v" holds the cell's value as the dump reports it: text, a number, or a formula string
    // starting with "=".
    return Cell(sheet, ref)["v"];
}

bool Boxed(const QJsonObject& cell)
{
    // True only when the dump lists all four sides as "thin"; a cell with no border, or with one
    // other style on any side, fails.
    return cell["border"].toArray() == QJsonArray{"thin", "thin", "thin", "thin"};
}

// A width as the spreadsheet's column width in characters (the stored
// width carries 5 pixels of padding at 7 pixels a character).
double CharacterWidth(const QJsonObject& sheet, const QString& column)
{
    // Worked example: a stored width of 13.714 gives (96 - 5) / 7 = 13 characters, which the width
    // checks compare within 0.2.
    return (sheet["widths"].toObject()[column].toDouble() * 7 - 5) / 7;
}

CalculationStore Store(const QStringList& lines, int calculation)
{
    QByteArray data;
    for (const QString& line : lines)
        data += line.toUtf8() + "\r\n";
    auto loaded = LoadCalculationData(calculation, data, LanguageBase());
    // A fixture that does not load only warns and returns an empty store, so the test that used it
    // fails on its own asserts rather than here.
    if (!loaded) {
        qWarning("fixture not read");
        return {};
    }
    return std::move(*loaded);
}

// Heading lines with no tree data; tests append "D" lines to it, and
// inventoryWorkbookWithMoreMeasureFields inserts two "M" lines at positions 8 and 9, which puts
// both before the "H" line.
const QStringList kInventory = {
    "V,2.5.1,INVENT,Inventario,0,1,1,0000,", "T,Inventario,0,3,0", "E,Rodal,0,3,0",
    "M,Arbol,0,4,0,0,9999,1,,0,0", "M,Forma,0,1,0,1,6,1,,0,0", "M,Diametro,0,3,0,50,999,1,mm,0,0",
    "M,Especie,1,0,0,0,0,0,,0,0,,Pino,Roble", "M,Altura,0,2,0,0,60,1,m,0,0", "H,0,1", "W,0,0,1"};

// One inventory run: the loaded store, the grid the report is drawn from, and the species rows,
// whose headerRows and totalRows the tests compare with the sheet's row numbers.
struct Inventory {
    CalculationStore store;
    ResultGrid grid;
    SpeciesRows rows;
};

Inventory RunOn(CalculationStore store, const QString& coefficient = "2,5")
{
    Inventory run;
    // The store is moved into the result before RunInventory runs, because RunInventory works on
    // run.store and not on the argument.
    run.store = std::move(store);
    CubicTable table;
    // Each diameter class and cubing form, counted from 1, gets the same coefficient text, so
    // every data row shows that one coefficient in column E (2.5 in inventoryWorkbook); "2,5"
    // reads as 2.5 only because initTestCase sets the comma as decimal separator.
    for (int c = 1; c <= kDiameterClassCount; ++c)
        for (int f = 1; f <= kCubingFormCount; ++f)
            table.setText(c, f, coefficient);
    // A failed run only warns; the test then fails on the grid or rows it checks.
    if (!RunInventory(run.store, table, run.grid, run.rows))
        qWarning("inventory failed");
    return run;
}

Inventory RunFor(const QStringList& lines, const QString& coefficient = "2,5")
{
    return RunOn(Store(lines, kInventoryCalculation), coefficient);
}

// The reports as the command line makes them: nothing shown, never cancelled.
SaveProgress unseen;

bool Written(const Result<void, SaveFailure>& made)
{
    return made.ok();
}

// Sheets of texts and numbers written with libxlsxwriter.
using Cells = QList<QPair<QString, QVariant>>;
// Each Cells list becomes one worksheet, added in order, so the third list is the sheet the report
// names "Sheet3" in its failures.
void MakeWorkbook(const QString& path, const QList<Cells>& sheets)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    for (const Cells& cells : sheets) {
        // A null name leaves naming to libxlsxwriter, which gives the default names Sheet1, Sheet2
        // and so on.
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (const auto& [ref, value] : cells) {
            // The reference is parsed for its row and its column separately, so "AJ1" becomes row
            // 0, column 35.
            const lxw_row_t row = lxw_name_to_row(ref.toLatin1().constData());
            const lxw_col_t col = lxw_name_to_col(ref.toLatin1().constData());
            if (value.typeId() == QMetaType::QString)
                worksheet_write_string(sheet, row, col, value.toString().toUtf8().constData(), nullptr);
            else
                worksheet_write_number(sheet, row, col, value.toDouble(), nullptr);
        }
    }
    // The file is written only here, when the workbook is closed; the return value is not checked,
    // so a write failure shows up later when the file is read.
    workbook_close(book);
}

void MakeClassTable(const QString& path, const QVariant& count, const QList<QVariantList>& rows)
{
    // The class count goes in A2 and row i of the table in row i + 4, one value a column from A:
    // {1, 0, 99} fills A4, B4 and C4, and a second row lands in row 5.
    Cells cells{{"A2", count}};
    for (int i = 0; i < rows.size(); ++i)
        for (int column = 0; column < rows[i].size(); ++column)
            cells << qMakePair(QString("%1%2").arg(QChar('A' + column)).arg(i + 4), rows[i][column]);
    MakeWorkbook(path, {cells});
}

// Two batches, 1 and 3, with no batch 2, so the stock report has to skip a page; the placeholder
// and report tests check their values against these lines.
const QStringList kStock = {
    "T,Batch,0,3,0", "T,Owner,0,10,0", "T,Place,0,10,0", "E,Lot,0,3,0", "E,Name,0,10,0", "E,Height,0,4,1",
    "E,Factor,0,4,0", "M,Tree,0,4,0,0,9999,1,,0,0", "M,Diameter,0,3,0,50,999,1,mm,0,0",
    // Batch 1: a blank owner; lot 1 with two trees of 300 mm, lot 2 with
    // blank fields and no tree.
    "H,0,1,,Hill", "W,0,0,1,North,4.5,20", "D,0,0,1,300", "D,0,0,2,300", "W,0,0,2,South,,",
    // Batch 3.
    "H,1,3,Lund,Vale", "W,2,0,1,East,4,5", "D,2,0,1,150"};

// Lets a call site pass a braced list of classes, such as {{30, 250, 349}}, where a
// std::vector<StockClass> is needed.
std::vector<StockClass> Classes(const std::vector<StockClass>& classes)
{
    return classes;
}

// A template written by a test script, filled from kStock with the one
// class 30: the template's path and the report's; empty ones on a failure.
std::pair<QString, QString> FillScriptedTemplate(const QTemporaryDir& dir, const QString& script)
{
    const QString templatePath = dir.filePath("template.xlsx");
    const QString path = dir.filePath("filled.xlsx");
    // The script writes the template at templatePath; its output is ignored and only the file's
    // existence is checked afterwards.
    test::RunSystemPython({test::TestDataFile(script), templatePath});
    const CalculationStore store = Store(kStock, kAnyCalculation);
    StockTables tables;
    // The existence check comes first, so a script that wrote nothing stops here before
    // ComputeStock or MakeStockReport run.
    if (!QFile::exists(templatePath) || !ComputeStock(store, Classes({{30, 250, 349}}), tables)
        || !MakeStockReport(store, tables, templatePath, path, unseen))
        return {};
    return {templatePath, path};
}

}  // namespace

class CalcReportsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The English base makes the failure texts and sheet names the tests expect come out in
        // English.
        SetLanguageBase(kEnglish);
        SetDecimalSeparator(QLatin1Char(','));  // coefficients typed as 2,5
        // Every workbook is read back through openpyxl, so without it the whole test case stops
        // here with this message.
        QVERIFY2(test::RunSystemPython({"-c", "import openpyxl; print(1)"}).trimmed() == "1",
                 "python3 with openpyxl is needed to read workbooks back");
    }

    // The two species get tables with header rows 10 and 15 and total rows 12 and 18: one data row
    // (11) for the first and two (16, 17) for the second, with rows 13 and 14 left between them.
    void inventoryWorkbook()
    {
        // Two species in one lot: species 1 in one row, species 2 in two.
        const Inventory run = RunFor(kInventory + QStringList{
            "D,0,0,1,1,250,2,20", "D,0,0,2,1,250,2,22", "D,0,0,3,2,300,2,18", "D,0,0,4,1,400,1,25"}, "2,5");
        QCOMPARE(run.rows.headerRows, (std::vector<int>{10, 15}));
        QCOMPARE(run.rows.totalRows, (std::vector<int>{12, 18}));
        QTemporaryDir dir;
        const QString path = dir.filePath("inventory.xlsx");
        QVERIFY(Written(
            MakeInventoryReport(run.grid, run.rows, run.store.measureDefCount(), InventoryLogoFile(), path, unseen)));

        const QJsonObject dump = Dump(path);
        const QJsonObject sheet = Sheet(dump);
        QCOMPARE(sheet["name"].toString(), QString("Calliper"));
        QCOMPARE(sheet["gridlines"].toBool(), false);
        const QJsonObject title = Cell(sheet, "A3");
        QCOMPARE(title["v"].toString(), QString("Cubicación Forestal Silvacub"));
        QCOMPARE(title["font"].toObject()["size"].toDouble(), 16.0);
        QCOMPARE(title["font"].toObject()["italic"].toBool(), true);
        // The logo, 280 points right of A1 and 9.75 points down, scaled to
        // 0.83 about its bottom edge (96 px high: its top moves 16.32 px).
        const QJsonObject picture = dump["pictures"].toObject()["xl/worksheets/sheet1.xml"].toArray()[0].toObject();
        // openpyxl reports anchor offsets in EMU, and 9525 EMU make one pixel.
        constexpr int kEmuPerPixel = 9525;
        const int columnPixels[] = {96, 96, 110};  // A, B at width 13, C at 15
        // A, B and C together are 302 px wide, so an anchor 373 px from A1 (280 points at 96/72)
        // lands in column index 3, which is D, at 71 px.
        const int left = columnPixels[0] + columnPixels[1] + columnPixels[2];
        QCOMPARE(picture["col"].toInt(), 3);
        QCOMPARE(picture["colOff"].toInt(), (373 - left) * kEmuPerPixel);
        QCOMPARE(picture["row"].toInt(), 1);
        // Row index 1 starts 20 px down; 9.75 points is 13 px, plus the 16.32 px the scaled top
        // moves down, gives about 29 px, which is 9 px into that row.
        QCOMPARE(picture["rowOff"].toInt(), (29 - 20) * kEmuPerPixel);
        // 288 x 0.83 = 239.04 and 96 x 0.83 = 79.68, which round to 239 and 80.
        QCOMPARE(qRound(picture["cx"].toDouble() / kEmuPerPixel), 239);  // 288 x 0.83
        QCOMPARE(qRound(picture["cy"].toDouble() / kEmuPerPixel), 80);   // 96 x 0.83
        // Widths.
        QVERIFY(qAbs(CharacterWidth(sheet, "A") - 13) < 0.2);
        QVERIFY(qAbs(CharacterWidth(sheet, "C") - 15) < 0.2);
        // Column G is the widest of the table columns; CA still has width 13, and CB, past every
        // set width, falls back to a smaller default.
        QVERIFY(qAbs(CharacterWidth(sheet, "G") - 15.3) < 0.2);
        QVERIFY(qAbs(CharacterWidth(sheet, "CA") - 13) < 0.2);
        QVERIFY(CharacterWidth(sheet, "CB") < 9);
        // The grid from row 4, numbers as numbers.
        QCOMPARE(Value(sheet, "A4").toString(), QString(79, QLatin1Char('_')));
        QCOMPARE(Value(sheet, "A7").toInt(), 1);
        // "t" is the cell's data type; "n" shows the quantity in C11 was written as a number, not
        // as text.
        QCOMPARE(Cell(sheet, "C11")["t"].toString(), QString("n"));
        QCOMPARE(Value(sheet, "E11").toDouble(), 2.5);
        // The coefficient column's head gives its unit, in every table.
        QCOMPARE(Value(sheet, "E10").toString(), QString("COEF (dm³/m)"));
        QCOMPARE(Value(sheet, "E15").toString(), QString("COEF (dm³/m)"));
        QCOMPARE(Value(sheet, "F10").toString(), QString("Altura"));
        QCOMPARE(Value(sheet, "D16").toString(), QString("Roble"));
        // Each table: borders on every cell from A to G, the row volume in
        // G, the sums of its data rows in C and G of its total row.
        for (const auto& [header, total] : {std::pair{10, 12}, std::pair{15, 18}}) {
            for (int row = header; row <= total; ++row)
                for (const char* column : {"A", "B", "C", "D", "E", "F", "G"})
                    QVERIFY2(Boxed(Cell(sheet, QString("%1%2").arg(column).arg(row))),
                             qPrintable(QString("%1%2").arg(column).arg(row)));
            // Borders stop at G: H of a header row has none.
            QVERIFY(!Boxed(Cell(sheet, QString("H%1").arg(header))));
            for (int row = header + 1; row < total; ++row)
                QCOMPARE(Value(sheet, QString("G%1").arg(row)).toString(), QString("=$C%1*$E%1*$F%1").arg(row));
            QCOMPARE(Value(sheet, QString("C%1").arg(total)).toString(),
                     QString("=SUM(C%1:C%2)").arg(header + 1).arg(total - 1));
            QCOMPARE(Value(sheet, QString("G%1").arg(total)).toString(),
                     QString("=SUM(G%1:G%2)").arg(header + 1).arg(total - 1));
        }
        // Row 13, between the first total row and the second header row, carries no border.
        QVERIFY(!Boxed(Cell(sheet, "A13")));
        // Everything aligned left.
        for (const QJsonValue& cell : sheet["cells"].toObject())
            QCOMPARE(cell.toObject()["align"].toString(), QString("left"));
        // Printed one page wide in landscape, the title over every page.
        const QJsonObject page = sheet["page"].toObject();
        QCOMPARE(page["orientation"].toString(), QString("landscape"));
        QVERIFY(page["fitToPage"].toBool());
        // openpyxl leaves fitToWidth out when it is 1, so the default passed to toInt makes an
        // absent value count as 1.
        QCOMPARE(page["fitToWidth"].toInt(1), 1);  // 1 is the default, left out
        // A height of 0 sets no page limit downward, so only the width is fitted to one page.
        QCOMPARE(page["fitToHeight"].toInt(), 0);
        // Rows 1 to 3, with the title in A3, repeat on every printed page.
        QCOMPARE(page["titleRows"].toString(), QString("$1:$3"));
    }

    void inventoryWorkbookWithoutTrees()
    {
        const Inventory run = RunFor(kInventory);
        // With no "D" lines the grid has no rows, so the report has no species tables to write.
        QCOMPARE(run.grid.rowCount(), 0);
        QTemporaryDir dir;
        const QString path = dir.filePath("empty.xlsx");
        QVERIFY(Written(
            MakeInventoryReport(run.grid, run.rows, run.store.measureDefCount(), InventoryLogoFile(), path, unseen)));
        const QJsonObject dump = Dump(path);
        // Only the title is left on the sheet: no rule in A4 and no tables.
        QCOMPARE(Sheet(dump)["cells"].toObject().keys(), QStringList{"A3"});
        // The logo is still placed on an empty report.
        QCOMPARE(dump["pictures"].toObject()["xl/worksheets/sheet1.xml"].toArray().size(), 1);
        // Nothing to draw: no chart and no table for it.
        QCOMPARE(dump["sheetNames"].toArray(), QJsonArray{"Calliper"});
        QVERIFY(dump["charts"].toObject().isEmpty());
    }

    void stemCountsSumFormsAndLots()
    {
        // Lot 1 holds only Roble, in two forms of class 25; lot 2 both
        // species: Roble comes first, its class 25 sums three trees.
        const Inventory run = RunFor(kInventory + QStringList{
            "D,0,0,1,1,250,2,20", "D,0,0,2,2,250,2,22", "W,0,1,2", "D,0,1,1,1,400,1,25",
            "D,0,1,2,1,250,2,18", "D,0,1,3,1,104,1,18", "D,0,1,4,2,104,1,18"});
        // CountStems reads only the grid and species rows, not the store.
        const StemCounts stems = CountStems(run.grid, run.rows);
        // Every class from 10 to 40, the empty ones too.
        QCOMPARE(stems.classes.size(), 31u);
        QCOMPARE(stems.classes.front(), 10);
        QCOMPARE(stems.classes.back(), 40);
        // Species are ordered as the data first shows them: Roble's first tree comes before any
        // Pino tree.
        QCOMPARE(stems.species, (QStringList{"Roble", "Pino"}));
        // trees is indexed by class minus the first class and holds one count a species in
        // stems.species order: trees[0] is class 10, where the two 104 mm Pino trees land.
        QCOMPARE(stems.trees[0], (std::vector<double>{0, 2}));
        // trees[15] is class 25: two Roble trees of lot 1, in different forms, and one of lot 2,
        // so forms and lots are summed together.
        QCOMPARE(stems.trees[15], (std::vector<double>{3, 0}));
        QCOMPARE(stems.trees[30], (std::vector<double>{0, 1}));
        // Class 11 has no tree but still holds one zero a species.
        QCOMPARE(stems.trees[1], (std::vector<double>{0, 0}));
    }

    void inventoryWorkbookCharts()
    {
        // The fixture: class 10 and 70 Pino, 25 Roble (three trees), and in
        // the second lot 30 Haya.
        const auto loaded = LoadCalculationFile(kInventoryCalculation, test::TestDataFile("calc/inventory.raw"),
                                                LanguageBase());
        QVERIFY(loaded.ok());
        // The store is copied into RunOn, so loaded stays untouched.
        const Inventory run = RunOn(*loaded);
        QTemporaryDir dir;
        const QString path = dir.filePath("inventory.xlsx");
        QVERIFY(Written(
            MakeInventoryReport(run.grid, run.rows, run.store.measureDefCount(), InventoryLogoFile(), path, unseen)));
        const QJsonObject dump = Dump(path);
        // The stems table comes last among the tabs but the workbook still opens on "Calliper".
        QCOMPARE(dump["sheetNames"].toArray(), (QJsonArray{"Calliper", "Stems chart", "Stems"}));
        QCOMPARE(dump["active"].toString(), QString("Calliper"));
        QCOMPARE(Sheet(dump)["name"].toString(), QString("Calliper"));

        // The table the chart draws: classes down, species across.
        const QJsonObject table = Sheet(dump, 1);
        QCOMPARE(table["name"].toString(), QString("Stems"));
        // Rows: the heading, then every class 10 to 70 (row 2 + class - 10).
        const QList<QPair<int, QVariantList>> expected = {{1, {"Diametro", "Pino", "Roble", "Haya", "Total"}},
                                                          {2, {10, 1, 0, 0, "=SUM(B2:D2)"}},
                                                          {3, {11, 0, 0, 0, "=SUM(B3:D3)"}},
                                                          {17, {25, 0, 3, 0, "=SUM(B17:D17)"}},
                                                          {22, {30, 0, 0, 1, "=SUM(B22:D22)"}},
                                                          {62, {70, 1, 0, 0, "=SUM(B62:D62)"}}};
        for (const auto& [row, cells] : expected)
            for (int c = 0; c < cells.size(); ++c) {
                const QString ref = QString("%1%2").arg(QChar('A' + c)).arg(row);
                // Numbers and formulas are compared through their text, so 10 and "10" match.
                QCOMPARE(Value(table, ref).toVariant().toString(), cells[c].toString());
            }
        // Nothing is written below the last class or to the right of Total.
        QVERIFY(Value(table, "A63").isNull());
        QVERIFY(Value(table, "F1").isNull());

        // One stacked column chart on its own sheet, a series per species
        // over the table's ranges.
        QCOMPARE(dump["chartsheets"].toObject()["Stems chart"].toInt(), 1);  // openpyxl finds it
        const QJsonObject sheet = dump["charts"].toObject()["Stems chart"].toObject();
        QCOMPARE(sheet["sheetKind"].toString(), QString("chartsheet"));
        const QJsonArray charts = sheet["charts"].toArray();
        QCOMPARE(charts.size(), 1);
        const QJsonObject chart = charts[0].toObject();
        QCOMPARE(chart["kinds"].toArray(), QJsonArray{"barChart"});
        QCOMPARE(chart["barDir"].toArray(), QJsonArray{"col"});
        QCOMPARE(chart["grouping"].toArray(), QJsonArray{"stacked"});
        QCOMPARE(chart["title"].toString(), QString("Cubicación Forestal Silvacub"));
        QCOMPARE(chart["axisTitles"].toArray(), (QJsonArray{"Diametro", "Nº DE ARBOLES"}));
        // One series a species column, B to D: the name is that column's heading in row 1, the
        // categories are the classes in A, and the values cover the same rows 2 to 62.
        QJsonArray series;
        for (const char* column : {"B", "C", "D"})
            series.append(QJsonObject{{"name", QString("Stems!$%1$1").arg(column)},
                                      {"cat", "Stems!$A$2:$A$62"},
                                      {"val", QString("Stems!$%1$2:$%1$62").arg(column)}});
        QCOMPARE(chart["series"].toArray(), series);
    }

    void inventoryWorkbookWithMoreMeasureFields()
    {
        // Seven measure fields: the tables reach column I, the volume
        // formula fills G to I.
        QStringList lines = kInventory;
        // The two extra fields are inserted before "H,0,1", so the store reads seven measure
        // fields.
        lines.insert(8, "M,Extra1,0,2,0,0,60,1,,0,0");
        lines.insert(9, "M,Extra2,0,2,0,0,60,1,,0,0");
        const Inventory run = RunFor(lines + QStringList{"D,0,0,1,1,250,2,20"});
        QTemporaryDir dir;
        const QString path = dir.filePath("wide.xlsx");
        QVERIFY(Written(
            MakeInventoryReport(run.grid, run.rows, run.store.measureDefCount(), InventoryLogoFile(), path, unseen)));
        const QJsonObject sheet = Sheet(Dump(path));
        QVERIFY(Boxed(Cell(sheet, "I10")) && Boxed(Cell(sheet, "I12")));
        QVERIFY(!Boxed(Cell(sheet, "J10")));
        QCOMPARE(Value(sheet, "I11").toString(), QString("=$C11*$E11*$F11"));
        // With a single data row, each total still sums a one-row range.
        QCOMPARE(Value(sheet, "G12").toString(), QString("=SUM(G11:G11)"));
    }

    void inventoryWorkbookFailureKeepsTheOldFile()
    {
        const Inventory run = RunFor(kInventory + QStringList{"D,0,0,1,1,250,2,20"});
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.xlsx");
        // The output path already holds a file, so the check below shows it is neither truncated
        // nor replaced when the report fails.
        test::WriteAll(path, "earlier");
        // A missing logo fails the report; the measure count of 5 is passed directly instead of
        // the store's.
        QVERIFY(!Written(MakeInventoryReport(run.grid, run.rows, 5, dir.filePath("no-logo.jpg"), path, unseen)));
        QCOMPARE(test::ReadAll(path), QByteArray("earlier"));
        // A missing output folder fails too, without creating the folder.
        QVERIFY(!Written(
            MakeInventoryReport(run.grid, run.rows, 5, InventoryLogoFile(), dir.filePath("none/x.xlsx"), unseen)));
    }

    void stockClasses()
    {
        // A tree counts in the first class whose limits hold it.
        QTemporaryDir dir;
        const QString path = dir.filePath("classes.xlsx");
        // The class with value 9 lies inside class 2's limits and comes after it in the table, so
        // it only wins if the order of rows is ignored.
        MakeClassTable(path, 4, {{1, 0, 99}, {2, 100, 199}, {3, 200, 999}, {9, 150, 160}});
        const auto classes = ReadStockClasses(path);
        QVERIFY(classes);
        QCOMPARE(classes->size(), size_t(4));
        // Index 1 is the second table row, so rows are read in order and the upper limit comes
        // from column C.
        QCOMPARE((*classes)[1].upper, qint16(199));
        StockTables tables;
        const CalculationStore store = Store({"H,0,1", "W,0,0,1", "D,0,0,1,150", "D,0,0,2,100", "D,0,0,3,99",
                                              "D,0,0,4,1000", "D,0,0,5,155"},
                                             kAnyCalculation);
        QVERIFY(ComputeStock(store, *classes, tables));
        // The third argument is the class's value, not its position: class 9 is queried though it
        // is the fourth row. Only 99 falls in class 1.
        QCOMPARE(tables.classCount(1, 1, 1), qint16(1));
        QCOMPARE(tables.classCount(1, 1, 2), qint16(3));  // 150, 100 and 155: the upper row wins
        // 155 also lies within 150 to 160, but class 2 comes first, so class 9 stays empty.
        QCOMPARE(tables.classCount(1, 1, 9), qint16(0));
        QCOMPARE(tables.classCount(1, 1, 3), qint16(0));  // 1000 lies in no class and is not counted
    }

    // Every failure keeps the number and the description it was shown with.
    void stockFailureTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("textId");
        using F = StockFailure;
        // Each row pairs a failure kind with the number and the text id the failure must keep; the
        // test checks them without interpreting the numbers.
        const struct {
            const char* name;
            F::Kind kind;
            int number;
            int textId;
        } rows[] = {
            {"cancelled", F::Cancelled, 32755, 360},
            {"workbook unreadable", F::WorkbookUnreadable, 1004, 361},
            {"report not saved", F::ReportNotSaved, 1004, 362},
            {"no class count", F::NoClassCount, 9, 363},
            {"class not a number", F::ClassNotNumber, 13, 364},
            {"class too large", F::ClassTooLarge, 6, 365},
            {"class value range", F::ClassValueRange, 9, 366},
            {"too many fields", F::TooManyFields, 9, 367},
            {"lot factor", F::LotFactorNotNumber, 13, 368},
            {"count overflow", F::ClassCountOverflow, 6, 369},
            {"unreadable code", F::UnreadableCode, 13, 370},
            {"code out of range", F::CodeOutOfRange, 9, 371},
            {"no page", F::NoPageForBatch, 9, 372},
            {"no batch", F::NoBatchToReport, 1004, 373},
            {"hidden page", F::TemplateHidesPage, 1004, 388},
        };
        // The row name labels each data tag in the test output.
        for (const auto& row : rows)
            QTest::newRow(row.name) << int(row.kind) << row.number << row.textId;
    }

    void stockFailureTexts()
    {
        QFETCH(int, kind);
        QFETCH(int, number);
        QFETCH(int, textId);
        // Only the hidden page names something.
        const bool named = kind == StockFailure::TemplateHidesPage;
        // Only TemplateHidesPage gets arguments, a sheet name and a number, which its text fills
        // into its placeholders.
        const StockFailure failure{StockFailure::Kind(kind), named ? QStringList{"Sheet9", "3"} : QStringList{}};
        const QString description = named ? Tx(textId).arg("Sheet9", "3") : Tx(textId);
        QCOMPARE(failure.number(), number);
        // The class-table text puts the number first, after "Error #"; the report text puts the
        // description first and the number on a second line.
        QCOMPARE(StockClassFailureText(failure), QString("Error # %1 %2").arg(number).arg(description));
        QCOMPARE(StockReportFailureText(failure), QString("%1\n%2").arg(description).arg(number));
        // Only the two rows with text ids 361 and 362, an unreadable workbook and a report not
        // saved, count as file failures.
        QCOMPARE(IsStockFileFailure(failure), textId == 361 || textId == 362);
    }

    void stockClassFailures_data()
    {
        QTest::addColumn<QVariant>("count");
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<int>("kind");
        // A blank A2 and a zero in A2 both count as no class count, while text is a different
        // failure.
        QTest::newRow("blank A2") << QVariant() << QVariantList{1, 0, 9} << int(StockFailure::NoClassCount);
        QTest::newRow("zero A2") << QVariant(0) << QVariantList{1, 0, 9} << int(StockFailure::NoClassCount);
        QTest::newRow("text A2") << QVariant("three") << QVariantList{1, 0, 9} << int(StockFailure::ClassNotNumber);
        // A text limit in a class row fails the same way as text in A2.
        QTest::newRow("text limit") << QVariant(1) << QVariantList{1, "low", 9} << int(StockFailure::ClassNotNumber);
        // 40000 is over the largest value a qint16 can hold, which is what the class limits are
        // read into.
        QTest::newRow("too large") << QVariant(1) << QVariantList{1, 0, 40000} << int(StockFailure::ClassTooLarge);
    }

    void stockClassFailures()
    {
        QFETCH(QVariant, count);
        QFETCH(QVariantList, row);
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("classes.xlsx");
        // An invalid QVariant would be written by MakeWorkbook as the number 0, so a blank A2 is
        // written as a single space instead.
        MakeClassTable(path, count.isValid() ? count : QVariant(QString(" ")), {row});
        const auto classes = ReadStockClasses(path);
        // The failure kind is compared only after the result shows it did not read.
        QVERIFY(!classes);
        QCOMPARE(int(classes.failure().kind), kind);
    }

    void stockComputationFailures()
    {
        StockTables tables;
        const CalculationStore store = Store(kStock, kAnyCalculation);
        // Returns -1 on success, otherwise the failure kind, so a run that unexpectedly succeeds
        // shows up as a mismatch against the expected kind.
        const auto kindOf = [&](const CalculationStore& data, const std::vector<StockClass>& classes) {
            const auto computed = ComputeStock(data, classes, tables);
            return computed ? -1 : int(computed.failure().kind);
        };
        // The class limits pass here; the value 100 is what fails.
        QCOMPARE(kindOf(store, Classes({{100, 0, 999}})), int(StockFailure::ClassValueRange));
        // A store with no batch line whose lot line has a text factor gives a lot factor failure
        // even though every tree is missing.
        QCOMPARE(kindOf(Store({"E,L,0,3,0", "E,A,0,3,0", "E,B,0,3,0", "E,C,0,3,0", "W,0,0,1,x,y,4"},
                              kAnyCalculation),
                        Classes({{1, 0, 9}})),
                 int(StockFailure::LotFactorNotNumber));
        QStringList seven;
        for (int k = 1; k <= 7; ++k)
            seven << QString("E,F%1,0,3,0").arg(k);
        // Seven "E" fields are more than ComputeStock accepts.
        QCOMPARE(kindOf(Store(seven, kAnyCalculation), Classes({{1, 0, 9}})), int(StockFailure::TooManyFields));
        // A path that does not exist is an unreadable workbook and counts as a file failure,
        // whatever its extension.
        const auto missing = ReadStockClasses("/no/such/classes.dat");
        QVERIFY(!missing);
        QCOMPARE(missing.failure().kind, StockFailure::WorkbookUnreadable);
        QVERIFY(IsStockFileFailure(missing.failure()));
    }

    void stockPlaceholders_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        // -1 means the code must read and give the text in the second column; any other value is
        // the failure kind it must give.
        QTest::addColumn<int>("kind");  // -1: read
        // A blank batch field reads as an empty string, not as a failure.
        QTest::newRow("blank batch field") << "#B1" << "" << -1;
        QTest::newRow("batch field") << "#B2" << "Hill" << -1;
        // A blank lot field reads as "0", unlike a blank batch field.
        QTest::newRow("blank lot field") << "#L2,2" << "0" << -1;
        QTest::newRow("lot field") << "#L1,1" << "North" << -1;
        // Class 30 holds lot 1's two trees of 300 mm; class 17, absent from the classes, reads as
        // empty.
        QTest::newRow("class count") << "#D1,30" << "2" << -1;
        QTest::newRow("empty class") << "#D2,17" << "" << -1;
        QTest::newRow("lot volume") << "#C1" << "0.054" << -1;
        // A lot without trees still reads as a volume, zero with three decimals.
        QTest::newRow("lot without trees") << "#C2" << "0.000" << -1;
        // A letter the filling does not know and a lone "#" both read as empty without failing.
        QTest::newRow("other letter") << "#X5" << "" << -1;
        QTest::newRow("lone #") << "#" << "" << -1;
        QTest::newRow("batch field not a number") << "#Bx" << "" << int(StockFailure::UnreadableCode);
        // The out-of-range rows set the limits: a batch field from 1 to 20, lot 31 and lot field 6
        // rejected, class 100 rejected, volume of lot 31 rejected.
        QTest::newRow("batch field 21") << "#B21" << "" << int(StockFailure::CodeOutOfRange);
        QTest::newRow("batch field 0") << "#B0" << "" << int(StockFailure::CodeOutOfRange);
        // A lot code needs a lot and a field separated by a comma; without the comma it is
        // unreadable rather than out of range.
        QTest::newRow("lot field without lot") << "#L1" << "" << int(StockFailure::UnreadableCode);
        QTest::newRow("lot 31") << "#L31,1" << "" << int(StockFailure::CodeOutOfRange);
        QTest::newRow("lot field 6") << "#L1,6" << "" << int(StockFailure::CodeOutOfRange);
        QTest::newRow("class 100") << "#D1,100" << "" << int(StockFailure::CodeOutOfRange);
        QTest::newRow("class not a number") << "#D1,x" << "" << int(StockFailure::UnreadableCode);
        QTest::newRow("volume of lot 31") << "#C31" << "" << int(StockFailure::CodeOutOfRange);
    }

    void stockPlaceholders()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(int, kind);
        StockTables tables;
        // Classes 30 and 15 catch batch 1's two trees of 300 mm and batch 3's tree of 150 mm.
        QVERIFY(ComputeStock(Store(kStock, kAnyCalculation), Classes({{30, 250, 349}, {15, 150, 159}}), tables));
        // The placeholder text is taken for batch 1, whose second field is "Hill".
        const auto shown = StockPlaceholderText(tables, 1, code);
        if (kind < 0) {
            QVERIFY(shown);
            QCOMPARE(*shown, text);
        } else {
            QVERIFY(!shown);
            QCOMPARE(int(shown.failure().kind), kind);
        }
    }

    void stockReportFillsPagesAndHidesTheOthers()
    {
        QTemporaryDir dir;
        const QString templatePath = dir.filePath("template.xlsx");
        // The same fourteen cells go on every page: placeholders of each letter, one with spaces
        // around it, plain text, a number, and two placeholders far from A1.
        const Cells page = {{"A1", "#B1"}, {"A2", "#B2"}, {"B1", "#L1,1"}, {"B2", "#L2,2"},
                            {"C1", "#D1,30"}, {"C2", "#D2,17"}, {"D1", "#C1"}, {"D2", "#C2"},
                            {"E1", "#X5"}, {"E2", "  #B2 "}, {"F1", "Lot"}, {"F2", 5},
                            {"A61", "#B1"}, {"AJ1", "#B1"}};
        // Fifteen pages, one a batch number; batch 2 has no data, so its page has to be hidden.
        MakeWorkbook(templatePath, QList<Cells>(15, page));
        const QByteArray templateBytes = test::ReadAll(templatePath);
        const CalculationStore store = Store(kStock, kAnyCalculation);
        StockTables tables;
        QVERIFY(ComputeStock(store, Classes({{30, 250, 349}, {15, 150, 159}}), tables));
        const QString path = dir.filePath("stock.xlsx");
        QVERIFY(MakeStockReport(store, tables, templatePath, path, unseen));
        // The template is read, not written over: its bytes must match those read before the
        // report.
        QCOMPARE(test::ReadAll(templatePath), templateBytes);

        const QJsonObject dump = Dump(path);
        const QJsonArray sheets = dump["sheets"].toArray();
        // Only the pages of batches 1 and 3 stay visible; every other page is hidden.
        for (int g = 1; g <= 15; ++g)
            QCOMPARE(sheets[g - 1].toObject()["state"].toString(),
                     QString(g == 1 || g == 3 ? "visible" : "hidden"));
        const QJsonObject one = Sheet(dump, 0);
        QCOMPARE(one["gridlines"].toBool(), false);
        // Each filled cell gets its value typed: "0", "2" and "0.054" are stored as numbers, while
        // a blank becomes an empty cell rather than an empty string.
        QVERIFY(Value(one, "A1").isNull());          // a blank batch field stays empty
        QCOMPARE(Value(one, "A2").toString(), QString("Hill"));
        QCOMPARE(Value(one, "B1").toString(), QString("North"));
        QCOMPARE(Value(one, "B2").toInt(), 0);       // a blank lot field shows 0
        QCOMPARE(Value(one, "C1").toInt(), 2);
        QVERIFY(Value(one, "C2").isNull());
        QCOMPARE(Value(one, "D1").toDouble(), 0.054);
        // Volumes are written as numbers with a three-decimal format, so a zero still shows as
        // 0.000.
        QCOMPARE(Cell(one, "D1")["fmt"].toString(), QString("0.000"));
        QCOMPARE(Value(one, "D2").toDouble(), 0.0);  // "0.000"
        QCOMPARE(Cell(one, "D2")["fmt"].toString(), QString("0.000"));
        QVERIFY(Value(one, "E1").isNull());
        // Spaces around a placeholder are trimmed before it is read, so "  #B2 " is filled the
        // same as "#B2".
        QCOMPARE(Value(one, "E2").toString(), QString("Hill"));
        QCOMPARE(Value(one, "F1").toString(), QString("Lot"));
        QCOMPARE(Value(one, "F2").toInt(), 5);
        // A61 and AJ1 keep their text: the filling leaves placeholders there unread.
        QCOMPARE(Value(one, "A61").toString(), QString("#B1"));  // outside the page's range
        QCOMPARE(Value(one, "AJ1").toString(), QString("#B1"));
        const QJsonObject three = Sheet(dump, 2);
        QCOMPARE(Value(three, "A1").toString(), QString("Lund"));
        QCOMPARE(Value(three, "D1").toDouble(), 0.003);  // 5 x 4 / 1000 x 15 / 100
        // A hidden page keeps its placeholders as text.
        QCOMPARE(Value(Sheet(dump, 1), "A1").toString(), QString("#B1"));  // hidden, unfilled
        // The report opens on the first page.
        QCOMPARE(dump["active"].toString(), Sheet(dump, 0)["name"].toString());
    }

    void stockReportFailures()
    {
        QTemporaryDir dir;
        const CalculationStore store = Store(kStock, kAnyCalculation);
        StockTables tables;
        QVERIFY(ComputeStock(store, Classes({{30, 250, 349}}), tables));
        const QString out = dir.filePath("out.xlsx");
        // Returns -1 on success, otherwise the failure kind.
        const auto kindOf = [&](const CalculationStore& data, const StockTables& computed,
                                const QString& templatePath, const QString& output) {
            const auto made = MakeStockReport(data, computed, templatePath, output, unseen);
            return made ? -1 : int(made.failure().kind);
        };
        const QString bad = dir.filePath("bad.xlsx");
        // Every page holds a batch field out of range, so the report fails while filling batch 1's
        // page.
        MakeWorkbook(bad, QList<Cells>(15, Cells{{"A1", "#B21"}}));
        QCOMPARE(kindOf(store, tables, bad, out), int(StockFailure::CodeOutOfRange));
        const QString short2 = dir.filePath("two.xlsx");
        // Two pages are enough for batch 1 but not for batch 3, whose page is the third.
        MakeWorkbook(short2, QList<Cells>(2, Cells{{"A1", "#B2"}}));
        QCOMPARE(kindOf(store, tables, short2, out), int(StockFailure::NoPageForBatch));  // no page for batch 3
        // A template that does not exist fails before any page is filled.
        QCOMPARE(kindOf(store, tables, dir.filePath("none.xlsx"), out), int(StockFailure::WorkbookUnreadable));
        const QString good = dir.filePath("good.xlsx");
        MakeWorkbook(good, QList<Cells>(15, Cells{{"A1", "#B2"}}));
        // A report whose folder is missing fails when it is saved.
        QCOMPARE(kindOf(store, tables, good, dir.filePath("missing/out.xlsx")), int(StockFailure::ReportNotSaved));
        // After each failure above, out.xlsx still does not exist.
        QVERIFY(!QFile::exists(out));
        // A store with no batch and empty tables has nothing to report, even with a good template.
        StockTables none;
        QCOMPARE(kindOf(Store({"T,Batch,0,3,0"}, kAnyCalculation), none, good, out),
                 int(StockFailure::NoBatchToReport));
        QVERIFY(!QFile::exists(out));
    }

    // A failure names the page and cell that hold what failed, the reading
    // limit a workbook passed, and why a report was not saved as every save
    // says it.
    void stockFailuresNameTheirPlace()
    {
        QTemporaryDir dir;
        const CalculationStore store = Store(kStock, kAnyCalculation);
        StockTables tables;
        QVERIFY(ComputeStock(store, Classes({{30, 250, 349}}), tables));
        // All fifteen pages are valid except the third, which also holds a class code that is not
        // a number, surrounded by spaces.
        QList<Cells> pages(15, Cells{{"A1", "#B2"}});
        pages[2] << qMakePair(QString("C7"), QVariant(" #D1,x "));
        const QString bad = dir.filePath("bad.xlsx");
        MakeWorkbook(bad, pages);
        auto made = MakeStockReport(store, tables, bad, dir.filePath("out.xlsx"), unseen);
        QVERIFY(!made);
        // The failure names the third sheet and the cell, and quotes the code without the spaces
        // around it.
        QCOMPARE(StockReportFailureText(made.failure()), Tx(370) + " Page \"Sheet3\", cell C7: #D1,x\n13");

        const QString classesPath = dir.filePath("classes.xlsx");
        // The second class row is in row 5, so its text limit "ten" sits in B5 of the first sheet.
        MakeClassTable(classesPath, 2, {{1, 0, 9}, {2, "ten", 19}});
        const auto classes = ReadStockClasses(classesPath);
        QVERIFY(!classes);
        QCOMPARE(StockClassFailureText(classes.failure()), "Error # 13 " + Tx(364) + " Page \"Sheet1\", cell B5: ten");

        const QString good = dir.filePath("good.xlsx");
        MakeWorkbook(good, QList<Cells>(15, Cells{{"A1", "#B2"}}));
        const QString unsaved = dir.filePath("missing/out.xlsx");
        made = MakeStockReport(store, tables, good, unsaved, unseen);
        QVERIFY(!made);
        // A missing folder keeps the save's own failure kind inside the stock failure.
        QCOMPARE(made.failure().save.kind, SaveFailure::FolderMissing);
        // The report text is the save's own text followed by the number on its own line.
        QCOMPARE(StockReportFailureText(made.failure()),
                 SaveFailureText(made.failure().save) + "\n1004");
        // The save's text names both the output path and the missing folder.
        QVERIFY(StockReportFailureText(made.failure()).startsWith(Tx(395).arg(unsaved, dir.filePath("missing"))));

        // Larger than any workbook read: said so, not "no workbook".
        const QString huge = dir.filePath("huge.xlsx");
        QFile file(huge);
        // resize alone makes the file one byte over the limit without writing its content, so both
        // readers must refuse it on its size.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(kMaxWorkbookFileSize + 1));
        file.close();
        // Reading the class table and making a report both stop on the size, before the template
        // or output path is used.
        for (const StockFailure& failure : {ReadStockClasses(huge).failure(),
                                            MakeStockReport(store, tables, huge, unsaved, unseen).failure()}) {
            QCOMPARE(failure.kind, StockFailure::WorkbookOverLimit);
            QVERIFY(IsStockFileFailure(failure));
            QCOMPARE(StockClassFailureText(failure),
                     "Error # 1004 The workbook cannot be read: the file is larger than 64 MB.");
        }
    }

    void stockReportIntoATemplateSavedByOpenpyxl()
    {
        // A template of someone else's making: styles, merged cells,
        // widths, number formats and an extra sheet must survive.
        QTemporaryDir dir;
        // The two paths are declared as one structured binding; an empty report path means a step
        // of FillScriptedTemplate failed.
        const auto [templatePath, path] = FillScriptedTemplate(dir, "calc/foreign_template.py");
        QVERIFY(!path.isEmpty());

        const QJsonObject dump = Dump(path);
        const QJsonObject one = Sheet(dump, 0);
        QCOMPARE(Cell(one, "A1")["font"].toObject()["bold"].toBool(), true);
        QCOMPARE(Cell(one, "B1")["fill"].toString(), QString("00FFFF00"));
        // B1 keeps its fill though its blank batch field writes no value.
        QVERIFY(Value(one, "B1").isNull());
        QCOMPARE(Value(one, "B2").toString(), QString("Hill"));
        QCOMPARE(one["merged"].toArray(), QJsonArray{"B2:D2"});
        // A placeholder filled into merged cells goes into the top-left cell of the merge.
        QCOMPARE(Value(one, "C5").toDouble(), 0.054);
        // A placeholder cell that already has a number format keeps it instead of getting 0.000.
        QCOMPARE(Cell(one, "C5")["fmt"].toString(), QString("0.0000"));  // its own format kept
        QCOMPARE(Value(one, "D5").toInt(), 2);
        QCOMPARE(Cell(one, "D5")["border"].toArray()[3].toString(), QString("double"));
        // A formula elsewhere on the page stays a formula.
        QCOMPARE(Value(one, "E5").toString(), QString("=D5*2"));
        QCOMPARE(one["widths"].toObject()["B"].toDouble(), 30.0);
        // Sheet index 15 lies past the fifteen pages: it stays visible, and its placeholder text
        // is not filled.
        const QJsonObject notes = Sheet(dump, 15);
        QCOMPARE(notes["name"].toString(), QString("Notes"));
        QCOMPARE(notes["state"].toString(), QString("visible"));
        QCOMPARE(Value(notes, "A1").toString(), QString("#B2 is not filled here"));
    }

    void stockReportKeepsTheTemplatesCharts()
    {
        // A chart on the first page draws cells the report fills; a chart
        // sheet second among the tabs draws them too.
        QTemporaryDir dir;
        const auto [templatePath, path] = FillScriptedTemplate(dir, "calc/chart_template.py");
        QVERIFY(!path.isEmpty());

        // Filled, the chart sheet not counted among the pages.
        const QJsonObject before = Dump(templatePath);
        const QJsonObject after = Dump(path);
        QCOMPARE(after["sheetNames"].toArray(), before["sheetNames"].toArray());
        const QJsonObject one = Sheet(after, 0);
        QCOMPARE(Value(one, "A5").toString(), QString("North"));
        QCOMPARE(Value(one, "C5").toDouble(), 0.054);
        QCOMPARE(Value(one, "A6").toString(), QString("South"));
        // Index 1 of the dump's sheets is the batch 2 page and index 2 the batch 3 page, so the
        // chart sheet, second among the tabs, is not among the sheets the report fills.
        QCOMPARE(Sheet(after, 1)["state"].toString(), QString("hidden"));
        QCOMPARE(Sheet(after, 2)["state"].toString(), QString("visible"));  // batch 3
        QCOMPARE(Value(Sheet(after, 2), "A5").toString(), QString("East"));

        // Both charts reached from their sheets as before, with their
        // content types and ranges; openpyxl finds them.
        const QJsonObject charts = after["charts"].toObject();
        // The charts must match the template's as openpyxl reads them: same sheets, same content
        // types, same ranges.
        QCOMPARE(charts, before["charts"].toObject());
        for (const char* sheet : {"Batch 1", "Volumes"}) {
            const QJsonObject chart = charts[sheet].toObject()["charts"].toArray()[0].toObject();
            QCOMPARE(chart["contentType"].toString(),
                     QString("application/vnd.openxmlformats-officedocument.drawingml.chart+xml"));
            // The chart sheet draws the same ranges on the first page as the page's own chart, so
            // both checks expect one series.
            QCOMPARE(chart["series"].toArray(), (QJsonArray{QJsonObject{{"name", "'Batch 1'!C4"},
                                                                        {"cat", "'Batch 1'!$A$5:$A$6"},
                                                                        {"val", "'Batch 1'!$C$5:$C$6"}}}));
        }
        QCOMPARE(one["openpyxlCharts"].toInt(), 1);
        QCOMPARE(after["chartsheets"].toObject()["Volumes"].toInt(), 1);

        // Every part the filling has no business with is kept byte for byte:
        // charts, drawings, their relationships, content types.
        const auto templateParts = ReadZipParts(test::ReadAll(templatePath));
        const auto filledParts = ReadZipParts(test::ReadAll(path));
        QVERIFY(templateParts && filledParts);
        QMap<QString, QByteArray> filled;
        for (const ZipPart& part : *filledParts)
            filled.insert(part.name, part.data);
        // The filled file has exactly as many parts as the template, so none are added or dropped.
        QCOMPARE(filled.size(), int(templateParts->size()));
        // Only the workbook, styles and worksheet parts may change in filling; every other part
        // must be byte for byte the template's.
        static const QRegularExpression kFilled("^xl/(workbook|styles|worksheets/sheet\\d+)\\.xml$");
        for (const ZipPart& part : *templateParts)
            if (!kFilled.match(part.name).hasMatch())
                QVERIFY2(filled.value(part.name) == part.data, qPrintable(part.name));
        // The chart and chart-sheet parts must still exist under their names.
        QVERIFY(filled.contains("xl/charts/chart1.xml") && filled.contains("xl/chartsheets/sheet1.xml"));
    }

    void installedStockReport()
    {
        // The installed class table and page template over a data file.
        const auto classes = ReadStockClasses(DefaultStockClassesFile());
        QVERIFY(classes);
        // The installed class table starts with class 6.
        QCOMPARE(classes->front().value, qint16(6));
        const auto loaded = LoadCalculationFile(kAnyCalculation, test::TestDataFile("calc/stock.raw"), LanguageBase());
        QVERIFY(loaded.ok());
        const CalculationStore& store = *loaded;
        StockTables tables;
        // The test data file has to be computed with the installed classes, so a change to either
        // file can break the values below.
        QVERIFY(ComputeStock(store, *classes, tables));
        QTemporaryDir dir;
        const QString path = dir.filePath("stock.xlsx");
        QVERIFY(MakeStockReport(store, tables, DefaultStockTemplateFile(), path, unseen));
        const QJsonObject dump = Dump(path);
        const QJsonObject one = Sheet(dump, 0);
        QCOMPARE(one["name"].toString(), QString("Batch 1"));
        QCOMPARE(Value(one, "D3").toString(), QString("Hilltop"));
        QCOMPARE(Value(one, "B8").toString(), QString("North"));
        // Q8 is the count of class 30 in the first lot row.
        QCOMPARE(Value(one, "Q8").toInt(), 2);  // two trees in class 30
        QCOMPARE(Value(one, "AH8").toDouble(), 0.068);
        QCOMPARE(Cell(one, "AH8")["fmt"].toString(), QString("0.000"));
        // Row 38 of the installed template sums the thirty lot rows 8 to 37.
        QCOMPARE(Value(one, "Q38").toString(), QString("=SUM(Q8:Q37)"));
        QVERIFY(Value(one, "R8").isNull());
        // The installed template also hides the page of a batch without data and shows the third.
        QCOMPARE(Sheet(dump, 1)["state"].toString(), QString("hidden"));
        QCOMPARE(Sheet(dump, 2)["state"].toString(), QString("visible"));
    }
};

// Runs the test class with a plain core application, as the reports need no windows.
QTEST_GUILESS_MAIN(CalcReportsTest)
#include "tst_calc_reports.moc"
