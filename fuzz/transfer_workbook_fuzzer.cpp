// The workbook of a transfer over any bytes: its worksheet is well-formed
// XML with one cell for every non-empty cell of the grid, in order, and
// every text reads back as the grid holds it.
#include "app/Language.h"
#include "transfer/TransferParser.h"
#include "transfer/TransferWorkbook.h"
#include "xlsx/CellText.h"
#include "xlsx/TemplateZip.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <pugixml.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace caliprog;
    static const int kBases[] = {kEnglish, kCzech, kRussian};
    static QTemporaryDir dir;
    SetLanguageBase(kBases[size % 3]);
    const auto parsed = ParseTransfer(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)),
                                      TransferLayout::Flat, LanguageBase());
    if (!parsed)
        return 0;
    const ParsedTransfer& t = *parsed;
    const QString path = dir.filePath(QStringLiteral("t.xlsx"));
    if (!WriteTransferWorkbook(t, path))
        std::abort();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const auto parts = ReadZipParts(file.readAll());
    if (!parts)
        std::abort();
    const ZipPart* sheet = nullptr;
    for (const ZipPart& part : *parts)
        if (part.name == QLatin1String("xl/worksheets/sheet1.xml"))
            sheet = &part;
    pugi::xml_document xml;
    // Whitespace-only texts are cells too.
    if (sheet == nullptr
        || !xml.load_buffer(sheet->data.constData(), size_t(sheet->data.size()),
                            pugi::parse_default | pugi::parse_ws_pcdata))
        std::abort();

    pugi::xml_node row = xml.child("worksheet").child("sheetData").child("row");
    pugi::xml_node cell = row.child("c");
    for (int r = 1; r <= t.grid.rowCount(); ++r) {
        for (int c = 1; c <= t.grid.columnCount(); ++c) {
            const QStringView text = t.grid.textView(c, r);
            if (text.isEmpty())
                continue;
            while (!cell && row) {
                row = row.next_sibling("row");
                cell = row.child("c");
            }
            if (!cell)
                std::abort();  // a cell is missing
            if (QLatin1String(cell.attribute("t").value()) == QLatin1String("inlineStr")
                && DecodeCellText(QString::fromUtf8(cell.child("is").child_value("t"))) != text)
                std::abort();
            cell = cell.next_sibling("c");
        }
    }
    if (cell || row.next_sibling("row"))
        std::abort();  // more cells than the grid holds
    return 0;
}
