// program check / program rewrite: a .PRG file read as the editor's Open
// command reads it, validated as its Save command validates it.
#include "Commands.h"
#include "Options.h"

#include "program/ProgramFile.h"
#include "program/ProgramValidation.h"

#include <QFileInfo>
#include <QTextStream>

namespace caliprog::cli {

namespace {

QString FieldLabel(const ValidationFailure& failure)
{
    if (failure.measure)
        return QStringLiteral("measure field %1").arg(failure.slot);
    if (IsLotSlot(failure.slot))
        return QStringLiteral("lot field %1").arg(failure.slot - kFirstLotSlot + 1);
    return QStringLiteral("batch field %1").arg(failure.slot + 1);
}

// Parses the arguments, applies the language and reads the program. An exit
// code when the command cannot go on.
std::optional<int> Prepare(const QStringList& args, int files, const char* usage,
                           CaliperProgram& program, QStringList& paths, QTextStream& err)
{
    const std::optional<Options> options = ParseOptions(args, {QStringLiteral("language")}, {}, err);
    if (!options)
        return kExitUnusable;
    if (options->positional.size() != files) {
        err << "usage: caliprog-cli " << usage << '\n';
        return kExitUnusable;
    }
    if (!ApplyLanguageOption(*options, err))
        return kExitUnusable;
    paths = options->positional;
    const QString& in = paths.first();
    if (!QFileInfo(in).isFile()) {
        err << "caliprog-cli: " << in << ": no such file\n";
        return kExitUnusable;
    }
    const ProgramReadResult read = ReadProgramFile(in, program);
    if (!read.opened) {
        err << "caliprog-cli: " << in << ": cannot be read\n";
        return kExitUnusable;
    }
    if (read.stop != ReadStop::None)
        err << "caliprog-cli: " << in << ": reading stopped at line " << read.stopLine << " ("
            << DescribeReadStop(read.stop) << "); the lines after it were not read\n";
    return std::nullopt;
}

// Prints the first failed rule; true when the program may be saved.
bool Validate(CaliperProgram& program, QTextStream& out)
{
    const std::optional<ValidationFailure> failure = ValidateProgram(program);
    if (!failure)
        return true;
    out << FieldLabel(*failure) << ": " << failure->message << '\n';
    return false;
}

int Check(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    CaliperProgram program;
    QStringList paths;
    if (const auto exit = Prepare(args, 1, "program check FILE.prg [--language BASE]", program,
                                  paths, err))
        return *exit;
    if (!Validate(program, out))
        return kExitFailed;
    out << "valid\n";
    return kExitOk;
}

int Rewrite(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    CaliperProgram program;
    QStringList paths;
    if (const auto exit = Prepare(args, 2, "program rewrite IN.prg OUT.prg [--language BASE]",
                                  program, paths, err))
        return *exit;
    if (!Validate(program, out))
        return kExitFailed;
    const ProgramWriteResult written = WriteProgramFile(paths[1], program);
    if (!written.ok()) {
        err << "caliprog-cli: " << written.message() << '\n';
        return written.status == ProgramWriteResult::Status::CannotWrite ? kExitUnusable
                                                                         : kExitFailed;
    }
    return kExitOk;
}

const bool registered =
    RegisterCommand({"program check", "FILE.prg [--language BASE]",
                     "read a program as Open does and validate it as Save does", Check, 20}) &&
    RegisterCommand({"program rewrite", "IN.prg OUT.prg [--language BASE]",
                     "read, validate and write a program as Open and Save do", Rewrite, 21});

}  // namespace

}  // namespace caliprog::cli
