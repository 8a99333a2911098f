// program check / program rewrite: a .PRG file read as the editor's Open
// command reads it, validated as its Save command validates it.
#include "CommandRunners.h"
#include "Commands.h"
#include "Console.h"
#include "Options.h"

#include "app/Language.h"
#include "messages/FailureTexts.h"
#include "program/ProgramFile.h"
#include "program/ProgramValidation.h"

#include <QFileInfo>
#include <QTextStream>
#include <algorithm>

namespace caliprog::cli {

namespace {

QString FieldLabel(const ValidationFailure& failure)
{
    if (failure.programBox == ProgramBox::Name)
        return QStringLiteral("program name");
    if (failure.programBox == ProgramBox::Description)
        return QStringLiteral("program description");
    if (failure.measure)
        return QStringLiteral("measure field %1").arg(failure.slot);
    if (IsLotSlot(failure.slot))
        return QStringLiteral("lot field %1").arg(failure.slot - kFirstLotSlot + 1);
    return QStringLiteral("batch field %1").arg(failure.slot + 1);
}

// Reads the program named by argument and validates it. A finding of the
// validation is the command's answer: on standard output after answerPrefix.
// Other refusals are messages. The program, or the exit code.
Result<CaliperProgram, int> Examine(const QString& argument, const QString& answerPrefix, StandardStreams& streams,
                                    Console& console)
{
    const QString name = StandardStreams::InputName(argument);
    const QString in = streams.readable(argument, console);
    if (in.isEmpty())
        return kExitUnusable;
    Result<ProgramRead, ProgramReadFailure> read = ProgramReadFailure{ProgramReadFailure::Unreadable, in};
    if (QFileInfo(in).isFile())
        read = ReadProgramFile(in, LanguageBase());
    if (!read) {
        console.complain(name, QStringLiteral("no such file, or it cannot be read"));
        return kExitUnusable;
    }
    // A program read only in part is no program to check or to write back.
    if (read->stop.reason != ReadStop::None) {
        console.complain(name, QStringLiteral("line %1: %2; the table was not read whole")
                                   .arg(read->stop.line)
                                   .arg(ReadStopText(read->stop.reason)));
        return kExitRefused;
    }
    if (!read->holdsTable) {
        console.complain(name, Tx(TextId::NotATable));
        return kExitRefused;
    }
    CaliperProgram& program = read->program;
    if (const std::optional<ValidationFailure> failure = ValidateProgram(program)) {
        QTextStream(stdout) << answerPrefix << FieldLabel(*failure) << ": " << ValidationFailureText(*failure)
                            << '\n';
        return kExitRefused;
    }
    // Typed, the text would not fit its box; the file may hold it all the same.
    if (const std::optional<ValidationFailure> overlong = FindOverlongText(program))
        console.tell(name + QLatin1String(": ") + FieldLabel(*overlong) + QLatin1String(": ")
                     + ValidationFailureText(*overlong));
    return std::move(program);
}

}  // namespace

// One answer line per file, named as in grep: a loop over the output tells
// which file failed. The exit code is the worst of the files'.
int RunProgramCheck(const QCommandLineParser& line)
{
    Console console;
    const QStringList arguments = line.positionalArguments();
    if (arguments.isEmpty()) {
        console.complain(QStringLiteral("program check takes one or more program files (see caliprog-cli "
                                        "program check --help)"));
        return kExitUnusable;
    }
    if (arguments.count(QStringLiteral("-")) > 1) {
        console.complain(QStringLiteral("standard input can be read only once"));
        return kExitUnusable;
    }
    if (!ApplyLanguageOption(line, console))
        return kExitUnusable;
    int worst = kExitOk;
    for (const QString& argument : arguments) {
        StandardStreams streams;
        const QString name = StandardStreams::InputName(argument);
        const auto examined = Examine(argument, name + QLatin1String(": "), streams, console);
        if (examined)
            QTextStream(stdout) << name << ": valid\n";
        else
            worst = std::max(worst, examined.failure());
    }
    return worst;
}

int RunProgramRewrite(const QCommandLineParser& line)
{
    Console console;
    StandardStreams streams;
    const QStringList arguments = line.positionalArguments();
    if (arguments.size() != 2) {
        console.complain(QStringLiteral("program rewrite takes a program file and the file to write (see "
                                        "caliprog-cli program rewrite --help)"));
        return kExitUnusable;
    }
    if (!ApplyLanguageOption(line, console))
        return kExitUnusable;
    const auto examined = Examine(arguments[0], QString(), streams, console);
    if (!examined)
        return examined.failure();
    const auto written = WriteProgramFile(streams.writable(arguments[1]), *examined, LanguageBase());
    if (!written) {
        console.complain(streams.named(ProgramWriteFailureText(written.failure())));
        const ProgramWriteFailure::Kind kind = written.failure().kind;
        const bool fileUnusable =
            kind == ProgramWriteFailure::CannotWrite || kind == ProgramWriteFailure::WordFileUnreadable;
        return fileUnusable ? kExitUnusable : kExitRefused;
    }
    return streams.deliver(console) ? kExitOk : kExitUnusable;
}

}  // namespace caliprog::cli
