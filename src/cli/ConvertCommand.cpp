// caliprog-cli convert: a transfer file to the outputs a receive saves.
#include "Commands.h"
#include "app/Language.h"
#include "messages/FailureTexts.h"
#include "Options.h"
#include "TransferOutputOptions.h"
#include "transfer/TransferConversion.h"

#include <QFile>
#include <QTextStream>

namespace caliprog::cli {

std::optional<std::vector<OutputRequest>> OutputRequests(const Options& options, const char* command,
                                                         QTextStream& err)
{
    std::vector<OutputRequest> requests;
    for (const OutputType& type : OutputTypes()) {
        const QString option = QLatin1String(type.option);
        if (!options.has(option))
            continue;
        if (options.value(option).isEmpty()) {
            err << "caliprog-cli: --" << type.option << " needs a file name\n";
            return std::nullopt;
        }
        requests.push_back({type.storingType, options.value(option)});
    }
    if (requests.empty()) {
        err << "caliprog-cli: " << command << " needs at least one of --txt, --csv, --raw, --xlsx\n";
        return std::nullopt;
    }
    return requests;
}

QStringList OutputOptionNames()
{
    QStringList names;
    for (const OutputType& type : OutputTypes())
        names << QLatin1String(type.option);
    return names;
}

int SaveOutputs(const QByteArray& received, const std::vector<OutputRequest>& requests, QTextStream& err)
{
    SaveProgress unseen;  // nothing to show, nobody to cancel
    const ConversionResult result = ReceivedTransfer(received, LanguageBase()).save(requests, unseen);
    if (result.refused) {
        err << TransferFailureTextWithPlace(*result.refused) << '\n';
        return kExitFailed;
    }
    for (const SaveFailure& failure : result.failures)
        err << "caliprog-cli: " << SaveFailureText(failure) << '\n';
    return result.failures.empty() ? kExitOk : kExitFailed;
}

namespace {

int Convert(const QStringList& args)
{
    QTextStream err(stderr);
    const auto options = ParseOptions(args, OutputOptionNames() << QStringLiteral("language"), {}, err);
    if (!options)
        return kExitUnusable;
    if (!ApplyLanguageOption(*options, err))
        return kExitUnusable;
    if (options->positional.size() != 1) {
        err << "caliprog-cli: convert takes one transfer file\n";
        return kExitUnusable;
    }
    const std::optional<std::vector<OutputRequest>> requests = OutputRequests(*options, "convert", err);
    if (!requests)
        return kExitUnusable;

    const QString source = options->positional.first();
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "caliprog-cli: cannot read " << source << ": " << file.errorString() << '\n';
        return kExitUnusable;
    }
    const QByteArray received = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        err << "caliprog-cli: cannot read " << source << ": " << file.errorString() << '\n';
        return kExitUnusable;
    }
    return SaveOutputs(received, *requests, err);
}

const bool registered = RegisterCommand(
    {"convert", "TRANSFER [--language BASE] [--txt FILE] [--csv FILE] [--raw FILE] [--xlsx FILE]",
     "turn a transfer from the caliper into the text, tab-separated, raw and workbook outputs",
     Convert, 20});

}  // namespace

}  // namespace caliprog::cli
