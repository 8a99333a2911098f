// caliprog-cli convert: a transfer file to the outputs a receive saves.
#include "CommandRunners.h"
#include "Commands.h"
#include "Console.h"
#include "Options.h"
#include "TransferOutputOptions.h"

#include <QFile>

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
    const QString name = StandardStreams::InputName(source);
    const QString path = streams.readable(source, console);
    if (path.isEmpty())
        return kExitUnusable;
    QFile file(path);
    QByteArray received;
    if (file.open(QIODevice::ReadOnly))
        received = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        console.complain(name, QStringLiteral("cannot be read: ") + file.errorString());
        return kExitUnusable;
    }
    return SaveOutputs(received, name, *requests, streams, console);
}

}  // namespace caliprog::cli
