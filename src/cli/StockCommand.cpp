// caliprog-cli stock: the stock report filled into its template workbook.
#include "CalculationData.h"
#include "CommandRunners.h"
#include "Commands.h"
#include "Console.h"
#include "Options.h"
#include "TransferOutputOptions.h"

#include "calc/StockReport.h"
#include "messages/FailureTexts.h"

namespace caliprog::cli {

int RunStock(const QCommandLineParser& line)
{
    Console console;
    StandardStreams streams;
    std::variant<CalculationStore, int> data =
        LoadCalculationData(line, QStringLiteral("stock"), kAnyCalculation, streams, console);
    if (const int* exitCode = std::get_if<int>(&data))
        return *exitCode;
    const CalculationStore& store = std::get<CalculationStore>(data);

    // A workbook that cannot be read or written is a file that cannot be
    // used; anything else keeps the report from being made. subject: the
    // file the failure is about.
    const auto refuse = [&](const StockFailure& failure, const QString& subject, const QString& text) {
        console.complain(subject, text);
        return IsStockFileFailure(failure) ? kExitUnusable : kExitRefused;
    };
    const QString classesPath = ValueOr(line, QStringLiteral("classes"), DefaultStockClassesFile());
    const Result<std::vector<StockClass>, StockFailure> classes = ReadStockClasses(classesPath);
    if (!classes)
        return refuse(classes.failure(), classesPath, StockClassFailureText(classes.failure()));
    StockTables tables;
    if (const Result<void, StockFailure> computed = ComputeStock(store, *classes, tables); !computed)
        return refuse(computed.failure(), StandardStreams::InputName(line.positionalArguments().first()),
                      StockClassFailureText(computed.failure()));

    const QString templatePath = ValueOr(line, QStringLiteral("template"), DefaultStockTemplateFile());
    const QString output = line.value(QStringLiteral("xlsx"));
    SaveProgress unseen;
    const Result<void, StockFailure> made =
        MakeStockReport(store, tables, templatePath, streams.writable(output), unseen);
    if (!made) {
        const StockFailure& failure = made.failure();
        if (failure.kind == StockFailure::ReportNotSaved) {
            // As every other save says it: the file, and what kept it.
            console.complain(streams.named(SaveFailureText(failure.save)));
            return SaveFailureExitCode(failure.save);
        }
        const bool aboutData = failure.kind == StockFailure::NoBatchToReport;
        const QString subject =
            aboutData ? StandardStreams::InputName(line.positionalArguments().first()) : templatePath;
        return refuse(failure, subject,
                      streams.named(StockReportFailureText(failure)).replace(QLatin1Char('\n'), QLatin1String(" #")));
    }
    return streams.deliver(console) ? kExitOk : kExitUnusable;
}

}  // namespace caliprog::cli
