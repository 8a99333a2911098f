// caliprog-cli stock: the stock report filled into its template workbook.
#include "Commands.h"
#include "Options.h"
#include "calc/CalculationStore.h"
#include "calc/StockReport.h"
#include "messages/FailureTexts.h"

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
    const Result<std::vector<StockClass>, StockFailure> classes =
        ReadStockClasses(options->value(QStringLiteral("classes"), DefaultStockClassesFile()));
    StockTables tables;
    const Result<void, StockFailure> computed =
        classes ? ComputeStock(store, *classes, tables) : Result<void, StockFailure>(classes.failure());
    if (!computed)
        return refuse(computed.failure(), StockClassFailureText(computed.failure()));
    SaveProgress unseen;
    const Result<void, StockFailure> made =
        MakeStockReport(store, tables, options->value(QStringLiteral("template"), DefaultStockTemplateFile()),
                        options->value(QStringLiteral("xlsx")), unseen);
    if (!made)
        return refuse(made.failure(),
                      StockReportFailureText(made.failure()).replace(QLatin1Char('\n'), QLatin1String(" #")));
    return kExitOk;
}

const bool registered = RegisterCommand(
    {"stock", "DATA.raw [--language BASE] [--classes FILE] [--template FILE] --xlsx FILE",
     "the stock report of a calliper data file, filled into the report template", Stock, 61});

}  // namespace

}  // namespace caliprog::cli
