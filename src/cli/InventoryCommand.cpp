// caliprog-cli inventory: the inventory with cubic coefficients and its workbook.
#include "Commands.h"
#include "Options.h"
#include "calc/CalculationStore.h"
#include "calc/CubicTable.h"
#include "calc/Inventory.h"
#include "calc/InventoryReport.h"
#include "app/Language.h"
#include "messages/FailureTexts.h"
#include "transfer/OutputWriters.h"
#include "transfer/ResultGrid.h"

#include <QTextStream>

namespace caliprog::cli {

// The options of a calculation command (also used by StockCommand.cpp): one
// data file, --xlsx FILE, --language BASE and the command's own options.
std::optional<Options> CalculationOptions(const QStringList& args, const char* command,
                                          QStringList valueOptions, QTextStream& err)
{
    valueOptions << QStringLiteral("language") << QStringLiteral("xlsx");
    const auto options = ParseOptions(args, valueOptions, {}, err);
    if (!options || !ApplyLanguageOption(*options, err))
        return std::nullopt;
    if (options->positional.size() != 1 || options->value(QStringLiteral("xlsx")).isEmpty()) {
        err << "caliprog-cli: " << command << " takes one data file and --xlsx FILE\n";
        return std::nullopt;
    }
    return options;
}

// The data file read as the calculations read it; the exit code when it
// does not suit, after the message.
std::optional<int> LoadDataForCalculation(int calculation, const QString& path, CalculationStore& store,
                                          QTextStream& err)
{
    auto loaded = LoadCalculationFile(calculation, path, LanguageBase());
    if (loaded) {
        store = std::move(*loaded);
        return std::nullopt;
    }
    if (loaded.failure().kind == LoadFailure::Unreadable) {
        err << "caliprog-cli: cannot read " << path << '\n';
        return kExitUnusable;
    }
    err << LoadFailureText(loaded.failure()) << '\n';
    return kExitFailed;
}

namespace {

int Inventory(const QStringList& args)
{
    QTextStream err(stderr);
    const auto options = CalculationOptions(args, "inventory", {"coefficients", "grid"}, err);
    if (!options)
        return kExitUnusable;
    QString coefficientsPath = options->value(QStringLiteral("coefficients"));
    if (coefficientsPath.isEmpty()) {
        const UserCubicTable table = PrepareUserCubicFile();
        if (!table.replacedCopy.isEmpty())
            err << "caliprog-cli: " << Tx(TextId::CoefficientTableReplaced).arg(table.replacedCopy) << '\n';
        coefficientsPath = table.path;
    }
    CubicTable coefficients;
    if (!LoadCubicFile(coefficientsPath, coefficients, LanguageBase())) {
        err << "caliprog-cli: cannot read the coefficient table " << coefficientsPath << '\n';
        return kExitUnusable;
    }
    if (const std::optional<CubicCell> bad = FirstUnusableCoefficient(coefficients)) {
        err << "caliprog-cli: " << coefficientsPath << ": the coefficient of class " << CubicTable::ClassLabel(bad->diameterClass)
            << " cm, form " << bad->form << " is not a number of 0 or more: \"" << bad->text << "\"\n";
        return kExitFailed;
    }
    CalculationStore store;
    if (const std::optional<int> refused =
            LoadDataForCalculation(kInventoryCalculation, options->positional.first(), store, err))
        return *refused;

    ResultGrid grid;
    SpeciesRows rows;
    if (!RunInventory(store, coefficients, grid, rows)) {
        err << Tx(TextId::TransferFileError) << '\n';
        return kExitFailed;
    }
    const QString gridPath = options->value(QStringLiteral("grid"));
    if (!gridPath.isEmpty() && !WriteFixedWidthFile(grid, gridPath, LanguageBase())) {
        err << "caliprog-cli: cannot write " << gridPath << '\n';
        return kExitUnusable;
    }
    const QString workbook = options->value(QStringLiteral("xlsx"));
    SaveProgress unseen;
    if (!MakeInventoryReport(grid, rows, store.measureDefCount(), InventoryLogoFile(), workbook, unseen)) {
        err << "caliprog-cli: cannot write the workbook " << workbook << '\n';
        return kExitUnusable;
    }
    return kExitOk;
}

const bool registered = RegisterCommand(
    {"inventory", "DATA.raw [--language BASE] [--coefficients FILE] --xlsx FILE [--grid FILE]",
     "the inventory with cubic coefficients of a calliper data file, as a workbook (and the results "
     "grid as fixed-width text)",
     Inventory, 60});

}  // namespace

}  // namespace caliprog::cli
