/*
 * Turns the --txt, --csv, --raw and --xlsx options into save requests, then saves a received
 * transfer to them and maps each failure to an exit code. OutputRequests makes one writable target
 * per option that is set, through StandardStreams. SaveOutputs converts the bytes with
 * ReceivedTransfer and reports every SaveFailure. Standard output gets its content from
 * streams.deliver only when no save failed.
 */
#include "TransferOutputOptions.h"
#include "Commands.h"
#include "Console.h"
#include "Options.h"

#include "app/Language.h"
#include "messages/FailureTexts.h"

namespace caliprog::cli {

std::optional<std::vector<OutputRequest>> OutputRequests(const QCommandLineParser& line, const QString& command,
                                                         StandardStreams& streams, Console& console)
{
    std::vector<OutputRequest> requests;
    QStringList files;
    for (const OutputType& type : OutputTypes()) {
        const QString option = QLatin1String(type.option);
        if (!line.isSet(option))
            continue;
        const QString file = line.value(option);
        if (file.isEmpty()) {
            console.complain(QStringLiteral("--%1 needs a file name").arg(option));
            return std::nullopt;
        }
        files << file;
        requests.push_back({type.storingType, streams.writable(file)});
    }
    if (requests.empty()) {
        console.complain(QStringLiteral("%1 needs at least one of --txt, --csv, --raw, --xlsx").arg(command));
        return std::nullopt;
    }
    // The file names are kept only so this check can count the ones that go to standard output.
    if (!OneStandardOutput(files, console))
        return std::nullopt;
    return requests;
}

int SaveFailureExitCode(const SaveFailure& failure)
{
    // Too many rows and overlong text are data a workbook cannot hold; every other kind is a file
    // that cannot be written.
    const bool dataRefused = failure.kind == SaveFailure::TooManyRows || failure.kind == SaveFailure::TextTooLong;
    return dataRefused ? kExitRefused : kExitUnusable;
}

int SaveOutputs(const QByteArray& received, const QString& source, const std::vector<OutputRequest>& requests,
                StandardStreams& streams, Console& console, ReceivedTransfer::Arrival arrival)
{
    SaveProgress unseen;  // nothing to show, nobody to cancel
    const ConversionResult result = ReceivedTransfer(received, LanguageBase(), arrival).save(requests, unseen);
    // A refused transfer returns before any per-output failure is reported.
    if (result.refused) {
        console.complain(source, TransferFailureTextWithPlace(*result.refused));
        return kExitRefused;
    }
    int exitCode = kExitOk;
    for (const SaveFailure& failure : result.failures) {
        console.complain(streams.named(SaveFailureText(failure)));
        // Keeps the worst code: one workbook that is too small plus one unwritable file gives
        // kExitUnusable.
        exitCode = std::max(exitCode, SaveFailureExitCode(failure));
    }
    // Output bound for standard output is delivered only when every save succeeded.
    if (exitCode == kExitOk && !streams.deliver(console))
        return kExitUnusable;
    return exitCode;
}

}  // namespace caliprog::cli
