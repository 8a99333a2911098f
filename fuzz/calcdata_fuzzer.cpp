// The calculation data reader and what runs on its store: the inventory and
// the stock tables.
#include "calc/CalculationStore.h"
#include "app/Language.h"
#include "calc/CubicTable.h"
#include "calc/Inventory.h"
#include "calc/StockReport.h"
#include "transfer/ResultGrid.h"

#include <QByteArray>
#include <cstdint>

using namespace caliprog;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const CubicTable coefficients = [] {
        CubicTable table;
        for (int c = 1; c <= kDiameterClassCount; ++c)
            for (int f = 1; f <= kCubingFormCount; ++f)
                table.setText(c, f, QStringLiteral("1,5"));
        return table;
    }();
    if (const auto store = LoadCalculationData(kInventoryCalculation, bytes, LanguageBase())) {
        ResultGrid grid;
        SpeciesRows rows;
        RunInventory(*store, coefficients, grid, rows);
    }
    if (const auto loaded = LoadCalculationData(kAnyCalculation, bytes, LanguageBase())) {
        const CalculationStore& store = *loaded;
        const std::vector<StockClass> classes = {{10, 0, 99}, {20, 100, 199}, {99, 200, 32767}};
        StockTables tables;
        if (ComputeStock(store, classes, tables))
            for (const char* code : {"#B1", "#L1,2", "#D1,20", "#C1", "#C30"})
                (void)StockPlaceholderText(tables, 1, QString::fromLatin1(code));
    }
    return 0;
}
