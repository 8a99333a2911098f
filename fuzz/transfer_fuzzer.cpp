// The transfer parser, the text outputs and the map's attributes over any
// bytes, in three code pages: no crash, no hang, a refused transfer is told,
// and every point lies on the globe.
#include "app/Language.h"
#include "geo/MapData.h"
#include "messages/FailureTexts.h"
#include "transfer/OutputWriters.h"
#include "transfer/TransferParser.h"

#include <QBuffer>
#include <cstdint>
#include <cmath>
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

    const auto records = ReadTransferRecords(bytes, LanguageBase());
    if (!records)
        return 0;
    const MapData map(*records, Hemispheres{size % 2 == 0, size % 4 < 2});
    const auto visit = [&](FieldLevel level, std::size_t count, const auto& valuesOf) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::optional<MapPlace> place = map.place(level, i);
            if (place && (std::abs(place->latitude) > 90 || std::abs(place->longitude) > 180))
                std::abort();
            if (map.keyValues(level, i, place).size() != std::size_t(MapKeyNames(level).size()))
                std::abort();
            for (const MapColumn& column : map.columns(level))
                map.value(column, valuesOf(i));
        }
    };
    visit(FieldLevel::Batch, records->batches.size(), [&](std::size_t i) { return records->batches[i].values; });
    visit(FieldLevel::Lot, records->lots.size(), [&](std::size_t i) { return records->lots[i].values; });
    visit(FieldLevel::Tree, records->trees.size(), [&](std::size_t i) { return records->trees[i].values; });
    return 0;
}
