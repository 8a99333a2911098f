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

using PassedStep = int (*)(const CaliperProgram&, const QStringList& arguments, StandardStreams&, Console&);

// Reads the program named first and validates it; when it passes, the
// command's own step. files: how many file arguments the command takes.
int Run(const QCommandLineParser& line, const QString& command, int files, PassedStep passed)
{
    Console console;
    StandardStreams streams;
    const QStringList arguments = line.positionalArguments();
    if (arguments.size() != files) {
        console.complain(QStringLiteral("%1 takes %2 (see caliprog-cli %1 --help)")
                             .arg(command, files == 1 ? QStringLiteral("one program file")
                                                      : QStringLiteral("a program file and the file to write")));
        return kExitUnusable;
    }
    if (!ApplyLanguageOption(line, console))
        return kExitUnusable;
    const QString name = StandardStreams::InputName(arguments.first());
    const QString in = streams.readable(arguments.first(), console);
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
        // The finding is the command's answer: on standard output, as "valid" is.
        QTextStream(stdout) << FieldLabel(*failure) << ": " << ValidationFailureText(*failure) << '\n';
        return kExitRefused;
    }
    // Typed, the text would not fit its box; the file may hold it all the same.
    if (const std::optional<ValidationFailure> overlong = FindOverlongText(program))
        console.tell(name + QLatin1String(": ") + FieldLabel(*overlong) + QLatin1String(": ")
                     + ValidationFailureText(*overlong));
    return passed(program, arguments, streams, console);
}

}  // namespace

int RunProgramCheck(const QCommandLineParser& line)
{
    return Run(line, QStringLiteral("program check"), 1,
               [](const CaliperProgram&, const QStringList&, StandardStreams&, Console&) {
                   QTextStream(stdout) << "valid\n";
                   return kExitOk;
               });
}

int RunProgramRewrite(const QCommandLineParser& line)
{
    return Run(line, QStringLiteral("program rewrite"), 2,
               [](const CaliperProgram& program, const QStringList& arguments, StandardStreams& streams,
                  Console& console) {
                   const auto written = WriteProgramFile(streams.writable(arguments[1]), program, LanguageBase());
                   if (!written) {
                       console.complain(streams.named(ProgramWriteFailureText(written.failure())));
                       const ProgramWriteFailure::Kind kind = written.failure().kind;
                       const bool fileUnusable = kind == ProgramWriteFailure::CannotWrite
                                                 || kind == ProgramWriteFailure::WordFileUnreadable;
                       return fileUnusable ? kExitUnusable : kExitRefused;
                   }
                   return streams.deliver(console) ? kExitOk : kExitUnusable;
               });
}

}  // namespace caliprog::cli
