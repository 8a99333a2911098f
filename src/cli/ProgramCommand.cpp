// program check / program rewrite: a .PRG file read as the editor's Open
// command reads it, validated as its Save command validates it.
#include "Commands.h"
#include "messages/FailureTexts.h"
#include "app/Language.h"
#include "Options.h"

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

// Reads the program named first in args (files = how many files the command
// takes) and validates it; then, when it passes, the command's own step.
int Run(const QStringList& args, int files, const char* usage,
        int (*passed)(const CaliperProgram&, const QStringList& paths, QTextStream& out,
                      QTextStream& err))
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const std::optional<Options> options = ParseOptions(args, {QStringLiteral("language")}, {}, err);
    if (!options)
        return kExitUnusable;
    if (options->positional.size() != files) {
        err << "usage: caliprog-cli " << usage << '\n';
        return kExitUnusable;
    }
    if (!ApplyLanguageOption(*options, err))
        return kExitUnusable;
    const QStringList& paths = options->positional;
    const QString& in = paths.first();
    Result<ProgramRead, ProgramReadFailure> read = ProgramReadFailure{ProgramReadFailure::Unreadable, in};
    if (QFileInfo(in).isFile())
        read = ReadProgramFile(in, LanguageBase());
    if (!read) {
        err << "caliprog-cli: " << in << ": no such file, or it cannot be read\n";
        return kExitUnusable;
    }
    // A program read only in part is no program to check or to write back.
    if (read->stop.reason != ReadStop::None) {
        err << "caliprog-cli: " << in << ": line " << read->stop.line << ": " << ReadStopText(read->stop.reason)
            << "; the table was not read whole\n";
        return kExitFailed;
    }
    CaliperProgram& program = read->program;
    if (const std::optional<ValidationFailure> failure = ValidateProgram(program)) {
        out << FieldLabel(*failure) << ": " << ValidationFailureText(*failure) << '\n';
        return kExitFailed;
    }
    return passed(program, paths, out, err);
}

int Check(const QStringList& args)
{
    return Run(args, 1, "program check FILE.prg [--language BASE]",
               [](const CaliperProgram&, const QStringList&, QTextStream& out, QTextStream&) {
                   out << "valid\n";
                   return kExitOk;
               });
}

int Rewrite(const QStringList& args)
{
    return Run(args, 2, "program rewrite IN.prg OUT.prg [--language BASE]",
               [](const CaliperProgram& program, const QStringList& paths, QTextStream&,
                  QTextStream& err) {
                   const auto written = WriteProgramFile(paths[1], program, LanguageBase());
                   if (written)
                       return kExitOk;
                   err << "caliprog-cli: " << ProgramWriteFailureText(written.failure()) << '\n';
                   return written.failure().kind == ProgramWriteFailure::CannotWrite
                              ? kExitUnusable
                              : kExitFailed;
               });
}

const bool registered =
    RegisterCommand({"program check", "FILE.prg [--language BASE]",
                     "read a program as Open does and validate it as Save does", Check, 20}) &&
    RegisterCommand({"program rewrite", "IN.prg OUT.prg [--language BASE]",
                     "read, validate and write a program as Open and Save do", Rewrite, 21});

}  // namespace

}  // namespace caliprog::cli
