// The transfer parser and the text outputs over any bytes, in three code
// pages: no crash, no hang, and a refused transfer is told.
#include "app/Language.h"
#include "messages/FailureTexts.h"
#include "transfer/OutputWriters.h"
#include "transfer/TransferParser.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace caliprog;
    static const int kBases[] = {kEnglish, kCzech, kRussian};
    SetLanguageBase(kBases[size % 3]);
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (TransferLayout layout : {TransferLayout::Block, TransferLayout::Flat}) {
        const auto parsed = ParseTransfer(bytes, layout, LanguageBase());
        if (!parsed) {
            if (TransferFailureText(parsed.failure()).isEmpty())
                std::abort();
            continue;
        }
        const ParsedTransfer& t = *parsed;
        if (t.grid.rowCount() < 1 || t.grid.text(1, 1) != QLatin1String("VELKOR CALIPROG"))
            std::abort();
        DateColumns(t);
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        if (!WriteFixedWidth(t.grid, sink, LanguageBase()) || !WriteTabSeparated(t.grid, sink, LanguageBase()))
            std::abort();
    }
    return 0;
}
