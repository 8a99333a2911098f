// The template workbook reader and filler. The input is a whole workbook
// when its first byte is even; otherwise the rest is the XML of a worksheet
// wrapped into a package, so that the XML readers are reached past the
// archive's checksums.
#include "calc/CalculationStore.h"
#include "app/Language.h"
#include "calc/StockReport.h"
#include "xlsx/TemplateWorkbook.h"
#include "xlsx/TemplateZip.h"

#include <QByteArray>
#include <cstdint>

using namespace caliprog;

namespace {

QByteArray Wrapped(const QByteArray& sheetXml)
{
    const std::vector<ZipPart> parts = {
        {"_rels/.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<sheets><sheet name="P" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)"},
        {"xl/sharedStrings.xml",
         R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>#B1</t></si><si><t>#D1,20</t></si></sst>)"},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
    return WriteZipParts(parts).value_or(QByteArray());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    std::optional<TemplateWorkbook> book = TemplateWorkbook::FromData((data[0] & 1) == 0 ? rest : Wrapped(rest));
    if (!book)
        return 0;
    (void)ReadStockClasses(*book);
    static const CalculationStore store =
        LoadCalculationData(kAnyCalculation, "H,0,1,a\r\nW,0,0,1,b,2,3\r\nD,0,0,1,150\r\n", LanguageBase()).value();
    static const StockTables tables = [] {
        StockTables t;
        (void)ComputeStock(store, {{20, 100, 199}}, t);
        return t;
    }();
    (void)FillStockReport(store, tables, *book);
    for (int sheet = 1; sheet <= book->worksheetCount(); ++sheet)
        book->setGridlinesShown(sheet, sheet % 2 == 0);
    book->save();
    return 0;
}
