// Texts filled into a template: the saved workbook must be well-formed XML
// (no control character, raw or as a character reference, which Excel and
// openpyxl refuse) and must read back every text exactly as it was given.
// The input is split at byte 0xFF into up to eight texts (UTF-8, anything
// goes).
#include "xlsx/TemplateWorkbook.h"
#include "xlsx/TemplateZip.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdlib>

using namespace caliprog;

namespace {

constexpr int kCells = 8;

QByteArray Template()
{
    QByteArray row;
    for (int c = 0; c < kCells; ++c)
        row += QByteArray(R"(<c r=")") + char('A' + c) + R"(1" t="inlineStr"><is><t>#B1</t></is></c>)";
    const std::vector<ZipPart> parts = {
        {"_rels/.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<sheets><sheet name="P" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml",
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1">)" + row
             + "</row></sheetData></worksheet>"},
    };
    return WriteZipParts(parts).value_or(QByteArray());
}

bool WellFormedText(const QByteArray& xml)
{
    for (char c : xml) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            return false;
    }
    return !xml.contains("&#");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QByteArray templateBytes = Template();
    const QList<QByteArray> pieces = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\xFF');
    QStringList texts;
    for (const QByteArray& piece : pieces.mid(0, kCells))
        texts << QString::fromUtf8(piece);
    std::optional<TemplateWorkbook> book = TemplateWorkbook::FromData(templateBytes);
    if (!book)
        std::abort();
    for (int i = 0; i < texts.size(); ++i)
        if (!book->setText(1, 1, i + 1, texts[i]))
            std::abort();
    const std::optional<QByteArray> saved = book->save();
    if (!saved)
        std::abort();
    const std::optional<std::vector<ZipPart>> parts = ReadZipParts(*saved);
    if (!parts)
        std::abort();
    for (const ZipPart& part : *parts)
        if (part.name == QLatin1String("xl/worksheets/sheet1.xml") && !WellFormedText(part.data))
            std::abort();
    const std::optional<TemplateWorkbook> again = TemplateWorkbook::FromData(*saved);
    if (!again)
        std::abort();
    for (int i = 0; i < texts.size(); ++i) {
        const TemplateWorkbook::Cell cell = again->cell(1, 1, i + 1);
        // An empty text leaves an empty inline string, which reads as blank.
        if (cell.text != texts[i])
            std::abort();
    }
    return 0;
}
