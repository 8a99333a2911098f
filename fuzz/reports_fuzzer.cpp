// The two reports whole, on any data file: the reader, the inventory and its
// workbook, the stock tables over the installed class table and the filled
// installed template. Nothing may crash, and a filled template must open
// again.
#include "calc/CalculationStore.h"
#include "app/Language.h"
#include "calc/CubicTable.h"
#include "calc/Inventory.h"
#include "calc/InventoryReport.h"
#include "calc/StockReport.h"
#include "app/AppPaths.h"
#include "transfer/ResultGrid.h"
#include "xlsx/TemplateWorkbook.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using namespace caliprog;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void RunInventoryReport(const QByteArray& bytes)
{
    static const CubicTable coefficients = [] {
        CubicTable table;
        LoadCubicFile(AppPaths::DataFile(QStringLiteral("cubic.val")), table, LanguageBase());
        return table;
    }();
    static QTemporaryDir dir;
    const auto loaded = LoadCalculationData(kInventoryCalculation, bytes, LanguageBase());
    if (!loaded)
        return;
    const CalculationStore& store = *loaded;
    ResultGrid grid;
    SpeciesRows rows;
    if (!RunInventory(store, coefficients, grid, rows))
        return;
    SaveProgress unseen;
    if (!MakeInventoryReport(grid, rows, store.measureDefCount(), InventoryLogoFile(), dir.filePath("inventory.xlsx"),
                             unseen))
        std::abort();  // every computed inventory can be written
}

void RunStockReport(const QByteArray& bytes)
{
    static const QByteArray templateBytes = ReadAll(DefaultStockTemplateFile());
    static const std::vector<StockClass> classes = [] {
        auto read = ReadStockClasses(DefaultStockClassesFile());
        return read ? std::move(read).value() : std::vector<StockClass>{};
    }();
    if (templateBytes.isEmpty() || classes.empty())
        std::abort();  // the installed data is missing
    const auto loaded = LoadCalculationData(kAnyCalculation, bytes, LanguageBase());
    if (!loaded)
        return;
    const CalculationStore& store = *loaded;
    StockTables tables;
    if (!ComputeStock(store, classes, tables))
        return;
    std::optional<TemplateWorkbook> book = TemplateWorkbook::FromData(templateBytes);
    if (!book || !FillStockReport(store, tables, *book))
        return;
    const std::optional<QByteArray> filled = book->save();
    if (filled && !TemplateWorkbook::FromData(*filled))
        std::abort();
}

}  // namespace

// The installed data is found beside the program, which needs the application.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    RunInventoryReport(bytes);
    RunStockReport(bytes);
    return 0;
}
