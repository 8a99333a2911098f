// caliprog-cli stock: the stock report filled into its template workbook.
#include "Commands.h"
#include "Options.h"
#include "calc/CalculationStore.h"
#include "calc/StockReport.h"

#include <QTextStream>

namespace caliprog::cli {

// In InventoryCommand.cpp.
std::optional<Options> CalculationOptions(const QStringList& args, const char* command,
                                          QStringList valueOptions, QTextStream& err);
std::optional<int> LoadDataForCalculation(int calculation, const QString& path, CalculationStore& store,
                                          QTextStream& err);

namespace {

int Stock(const QStringList& args)
{
    QTextStream err(stderr);
    const auto options = CalculationOptions(args, "stock", {"classes", "template"}, err);
    if (!options)
        return kExitUnusable;
    CalculationStore store;
    if (const std::optional<int> refused =
            LoadDataForCalculation(kAnyCalculation, options->positional.first(), store, err))
        return *refused;

    // A workbook that cannot be read or written is a file that cannot be
    // used; anything else keeps the report from being made.
    const auto refuse = [&err](const StockFailure& failure, const QString& text) {
        err << text << '\n';
        return IsStockFileFailure(failure) ? kExitUnusable : kExitFailed;
    };
    StockFailure failure;
    const std::optional<std::vector<StockClass>> classes =
        ReadStockClasses(options->value(QStringLiteral("classes"), DefaultStockClassesFile()), failure);
    StockTables tables;
    if (!classes || !ComputeStock(store, *classes, tables, failure))
        return refuse(failure, StockClassFailureText(failure));
    SaveProgress unseen;
    if (!MakeStockReport(store, tables, options->value(QStringLiteral("template"), DefaultStockTemplateFile()),
                         options->value(QStringLiteral("xlsx")), failure, unseen))
        return refuse(failure, StockReportFailureText(failure).replace(QLatin1Char('\n'), QLatin1String(" #")));
    return kExitOk;
}

const bool registered = RegisterCommand(
    {"stock", "DATA.raw [--language BASE] [--classes FILE] [--template FILE] --xlsx FILE",
     "the stock report of a calliper data file, filled into the report template", Stock, 61});

}  // namespace

}  // namespace caliprog::cli
