// caliprog-cli convert: a transfer file to the outputs a receive saves.
#include "CommandRunners.h"
#include "Commands.h"
#include "Console.h"
#include "Options.h"
#include "TransferOutputOptions.h"

#include "app/Language.h"
#include "transfer/ReceiveCheck.h"

namespace caliprog::cli {

int RunConvert(const QCommandLineParser& line)
{
    Console console;
    StandardStreams streams;
    if (!ApplyLanguageOption(line, console))
        return kExitUnusable;
    if (line.positionalArguments().size() != 1) {
        console.complain(QStringLiteral("convert takes one transfer file (see caliprog-cli convert --help)"));
        return kExitUnusable;
    }
    const std::optional<std::vector<OutputRequest>> requests = OutputRequests(line, QStringLiteral("convert"), streams, console);
    if (!requests)
        return kExitUnusable;

    const QString source = line.positionalArguments().first();
    const std::optional<QByteArray> received = streams.readAll(source, console);
    if (!received)
        return kExitUnusable;
    // A kept partial file of a receive that broke off ends inside a record:
    // converted as it stands, but not without a word.
    if (const ReceiveCheck check = CheckReceived(*received, LanguageBase()); check.cut())
        console.complain(StandardStreams::InputName(source),
                         QStringLiteral("the last record has no line end: the transfer may have been cut there "
                                        "(after %1 whole records); it is converted as it stands")
                             .arg(check.wholeRecords));
    return SaveOutputs(*received, StandardStreams::InputName(source), *requests, streams, console);
}

}  // namespace caliprog::cli
