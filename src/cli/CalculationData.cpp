#include "CalculationData.h"
#include "Commands.h"
#include "Console.h"
#include "Options.h"

#include "app/Language.h"
#include "messages/FailureTexts.h"

namespace caliprog::cli {

std::variant<CalculationStore, int> LoadCalculationData(const QCommandLineParser& line, const QString& command,
                                                        int calculation, StandardStreams& streams,
                                                        Console& console)
{
    if (!ApplyLanguageOption(line, console))
        return kExitUnusable;
    if (line.positionalArguments().size() != 1 || line.value(QStringLiteral("xlsx")).isEmpty()) {
        console.complain(QStringLiteral("%1 takes one data file and --xlsx FILE (see caliprog-cli %1 --help)")
                             .arg(command));
        return kExitUnusable;
    }
    const QString argument = line.positionalArguments().first();
    const QString path = streams.readable(argument, console);
    if (path.isEmpty())
        return kExitUnusable;
    auto loaded = LoadCalculationFile(calculation, path, LanguageBase());
    if (loaded)
        return std::move(*loaded);
    const LoadFailure& failure = loaded.failure();
    if (failure.kind == LoadFailure::Unreadable) {
        console.complain(StandardStreams::InputName(argument), QStringLiteral("no such file, or it cannot be read"));
        return kExitUnusable;
    }
    const QString place = failure.line > 0 ? QStringLiteral("line %1: ").arg(failure.line) : QString();
    console.complain(StandardStreams::InputName(argument), place + LoadFailureText(failure));
    return kExitRefused;
}

}  // namespace caliprog::cli
