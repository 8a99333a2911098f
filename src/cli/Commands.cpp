/*
 * Holds the table of every command with its options and run function, builds the general, group
 * and per-command help texts from that table, and turns a command line into an exit code.
 * RunCommandLine calls RunArguments, which answers --help, --version and "help WORDS" itself.
 * Otherwise Find picks the command whose name words lead the arguments, and Run parses the rest
 * with QCommandLineParser and hands the parser to the command's run function. A group word such as
 * "program" alone lists the commands under it. After any run, standard output is flushed and
 * checked, so an answer lost in writing turns a success into exit 2.
 */
#include "Commands.h"
#include "CommandRunners.h"
#include "Console.h"
#include "Options.h"

#include "app/Version.h"

#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace caliprog::cli {

namespace {

// The four file outputs shared by convert and receive, so both take the same --txt, --csv, --raw
// and --xlsx options with the same descriptions.
QList<QCommandLineOption> OutputOptions()
{
    return {FileOption(QStringLiteral("txt"), QStringLiteral("save the fixed-width text")),
            FileOption(QStringLiteral("csv"), QStringLiteral("save the tab-separated text")),
            FileOption(QStringLiteral("raw"), QStringLiteral("save the raw data, as the calculations read it")),
            FileOption(QStringLiteral("xlsx"), QStringLiteral("save the workbook"))};
}

// Closes every help text, the general one and each command's, so the codes a script tests for are
// shown with every command.
const QString kExitStatus = QStringLiteral(
    "Exit status:\n"
    "  0  done\n"
    "  1  the data was refused (transfer, program, data file, calculation)\n"
    "  2  usage, a file that cannot be read or written, a port that cannot be opened\n"
    "  3  time-out: the caliper did not answer in time\n"
    "  130, 143  receive stopped by Ctrl-C or SIGTERM (what came is kept)\n");

// Appended to every help text next to the exit status, because each command's file arguments
// accept "-".
const QString kFiles = QStringLiteral(
    "A file named - is standard input or standard output (one output at a time).\n"
    "Options take their value as --option VALUE or --option=VALUE; -- ends the options.\n");

// Kept out of the command table: Run adds it to each command's parser, and CommandHelp lists it
// last under every command.
const QCommandLineOption kHelpOption({QStringLiteral("h"), QStringLiteral("help")},
                                     QStringLiteral("show this help and exit"));

}  // namespace

// The table is built once, on the first call, as a function-local static and returned by
// reference. The pointers that Find and CommandsUnder hand out therefore stay valid for the rest
// of the run. Its order is both the order the help lists and the order in which Find tries the
// names.
const std::vector<Command>& AllCommands()
{
    // Each entry fills Command's fields in declaration order: name, arguments, summary, options,
    // run. The two-word names "program check" and "program rewrite" are what make "program" a
    // group.
    static const std::vector<Command> commands = {
        {QStringLiteral("convert"), QStringLiteral("TRANSFER"),
         QStringLiteral("turn a transfer from the caliper into the text, tab-separated, raw and workbook outputs "
                        "(at least one)"),
         QList<QCommandLineOption>{LanguageOption()} + OutputOptions(), RunConvert},
        {QStringLiteral("export"), QStringLiteral("TRANSFER"),
         QStringLiteral("put a transfer's batches, lots and trees on a map for a GIS: a GeoPackage and a GeoJSON "
                        "file of the trees in WGS 84 (at least one)"),
         {LanguageOption(),
          FileOption(QStringLiteral("gpkg"), QStringLiteral("save the GeoPackage (layers batches, lots, trees; "
                                                            "not to standard output)")),
          FileOption(QStringLiteral("geojson"), QStringLiteral("save the GeoJSON of the trees")),
          QCommandLineOption(QStringLiteral("latitude"),
                             QStringLiteral("the hemisphere of the latitudes, N or S (default: the one chosen in "
                                            "the workbench, else N)"),
                             QStringLiteral("N|S")),
          QCommandLineOption(QStringLiteral("longitude"),
                             QStringLiteral("the hemisphere of the longitudes, E or W (default: the one chosen in "
                                            "the workbench, else E)"),
                             QStringLiteral("E|W"))},
         RunExport},
        {QStringLiteral("program check"), QStringLiteral("FILE.prg..."),
         QStringLiteral("read programs as the editor's Open does and validate them as Save does; prints "
                        "\"FILE: valid\" or \"FILE: the finding\" for each"),
         {LanguageOption()}, RunProgramCheck},
        {QStringLiteral("program rewrite"), QStringLiteral("IN.prg OUT.prg"),
         QStringLiteral("read, validate and write a program as the editor's Open and Save do"),
         {LanguageOption()}, RunProgramRewrite},
        {QStringLiteral("ports"), QString(),
         QStringLiteral("list the serial ports as the windows list them; * marks the one they select"),
         {QCommandLineOption(QStringLiteral("names"),
                             QStringLiteral("print only the PORT value of each port, as send and receive "
                                            "take it, one a line"))},
         RunPorts},
        {QStringLiteral("send"), QStringLiteral("FILE.prg"),
         QStringLiteral("load a program into the caliper as the load window does"),
         {PortOption(), LanguageOption(),
          TimeoutOption(QStringLiteral("give up when the caliper does not answer the wake-up, or does not "
                                       "acknowledge the program, within SECONDS (default: wait for the "
                                       "answer as long as it takes, 8 s for the acknowledgement)")),
          QuietOption()},
         RunSend},
        {QStringLiteral("receive"), QString(),
         QStringLiteral("wait for a transfer from the caliper and save it as convert does (at least one output)"),
         QList<QCommandLineOption>{PortOption(), LanguageOption()} + OutputOptions()
             + QList<QCommandLineOption>{
                 TimeoutOption(QStringLiteral("give up after SECONDS of silence (default: wait as long as it "
                                              "takes)")),
                 QuietOption()},
         RunReceive},
        {QStringLiteral("inventory"), QStringLiteral("DATA.raw"),
         QStringLiteral("the inventory with cubic coefficients of a caliper data file, as a workbook"),
         {LanguageOption(),
          FileOption(QStringLiteral("coefficients"),
                     QStringLiteral("the cubic coefficient table (default: the user's, as the workbench keeps it)")),
          FileOption(QStringLiteral("xlsx"), QStringLiteral("save the inventory workbook (required)")),
          FileOption(QStringLiteral("grid"), QStringLiteral("save the results grid as fixed-width text"))},
         RunInventory},
        {QStringLiteral("stock"), QStringLiteral("DATA.raw"),
         QStringLiteral("the stock report of a caliper data file, filled into the report template"),
         {LanguageOption(),
          FileOption(QStringLiteral("classes"), QStringLiteral("the class table (default: the installed one)")),
          FileOption(QStringLiteral("template"), QStringLiteral("the report template (default: the installed one)")),
          FileOption(QStringLiteral("xlsx"), QStringLiteral("save the stock report workbook (required)"))},
         RunStock},
    };
    return commands;
}

namespace {

// A single-letter name gets one dash and a longer one two, followed by the value name if there is
// one. For example, the help option {"h", "help"} gives "-h, --help", and the latitude option
// gives "--latitude N|S".
QString OptionSynopsis(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names << (name.size() == 1 ? QLatin1String("-") : QLatin1String("--")) + name;
    QString text = names.join(QLatin1String(", "));
    if (!option.valueName().isEmpty())
        text += QLatin1Char(' ') + option.valueName();
    return text;
}

// Words wrapped to the width of a terminal, each line after the first indented.
QString Wrapped(const QString& text, int indent, int width = 79)
{
    QString result;
    // The column starts at the indent because the caller has already written that many columns
    // before the text, and each wrapped line starts again at the indent.
    int column = indent;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The first word of a line is never moved down, so a word longer than the line still gets
        // a line of its own instead of an empty line. For example, with indent 22 and width 79, a
        // 10-letter word reaching column 70 needs 70+1+10 = 81 > 79, so it goes to a new line
        // indented 22.
        if (column > indent && column + 1 + word.size() > width) {
            result += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (column > indent) {
            result += QLatin1Char(' ');
            ++column;
        }
        result += word;
        column += int(word.size());
    }
    return result;
}

// For example, "caliprog-cli program check [OPTIONS] FILE.prg..." for program check, and
// "caliprog-cli ports [OPTIONS]" for ports, which has no positional arguments.
QString UsageLine(const Command& command)
{
    QString line = QStringLiteral("caliprog-cli ") + command.name;
    if (!command.options.isEmpty())
        line += QLatin1String(" [OPTIONS]");
    if (!command.arguments.isEmpty())
        line += QLatin1Char(' ') + command.arguments;
    return line;
}

QString CommandHelp(const Command& command)
{
    QString text = QStringLiteral("Usage: ") + UsageLine(command) + QLatin1String("\n\n")
                   + Wrapped(command.summary, 0) + QLatin1String("\n\nOptions:\n");
    // A copy, so that adding the help option leaves the shared table untouched.
    QList<QCommandLineOption> options = command.options;
    options << kHelpOption;
    // The descriptions in a column; a longer synopsis on a line of its own.
    constexpr int kColumn = 22;
    for (const QCommandLineOption& option : options) {
        QString synopsis = QLatin1String("  ") + OptionSynopsis(option);
        // A synopsis shorter than 21 characters is padded to 22, so at least one space separates
        // it from its description. For example, "  --longitude E|W" has 17 characters and is
        // padded. A longer synopsis ends its own line, and its description starts on the next line
        // after 22 spaces, so all descriptions line up in one column.
        synopsis = synopsis.size() < kColumn - 1 ? synopsis.leftJustified(kColumn)
                                                 : synopsis + QLatin1Char('\n') + QString(kColumn, QLatin1Char(' '));
        text += synopsis + Wrapped(option.description(), kColumn) + QLatin1Char('\n');
    }
    return text + QLatin1Char('\n') + kFiles + QLatin1Char('\n') + kExitStatus;
}

// The commands whose name starts with the given words.
std::vector<const Command*> CommandsUnder(const QStringList& words)
{
    // Only the leading words of each name are compared. For example, {"program"} matches "program
    // check" and "program rewrite", while {"ports"} matches only ports. A list longer than a name
    // never matches, because mid then returns the whole, shorter name. An empty list matches every
    // command.
    std::vector<const Command*> found;
    for (const Command& command : AllCommands())
        if (command.name.split(QLatin1Char(' ')).mid(0, words.size()) == words)
            found.push_back(&command);
    return found;
}

// Each command appears as its usage line, with the summary on the next line wrapped at an indent
// of six.
QString CommandList(const std::vector<const Command*>& commands)
{
    QString text;
    for (const Command* command : commands)
        text += QLatin1String("  ") + UsageLine(*command) + QLatin1String("\n      ")
                + Wrapped(command->summary, 6) + QLatin1Char('\n');
    return text;
}

QString GeneralHelp()
{
    // Pointers into the static table, so CommandList can serve both the full list and a group's
    // list.
    std::vector<const Command*> all;
    for (const Command& command : AllCommands())
        all.push_back(&command);
    return QStringLiteral("Usage: caliprog-cli COMMAND [OPTIONS] [ARGUMENTS]\n"
                          "       caliprog-cli help [COMMAND]\n"
                          "       caliprog-cli --help | --version\n\n"
                          "The headless companion of the Velkor Caliprog workbench: its work on the\n"
                          "command line, for batch jobs and scripts.\n\nCommands:\n")
           + CommandList(all)
           + QStringLiteral("\n'caliprog-cli COMMAND --help' shows the options of a command.\n") + kFiles
           + QLatin1Char('\n') + kExitStatus;
}

// The command the words name, and how many words its name takes; null when
// they name none (a group such as "program" included).
const Command* Find(const QStringList& args, qsizetype& nameWords)
{
    // The first command in table order whose name words are exactly the leading arguments wins.
    // For example, "convert in.trf --txt -" gives convert with nameWords 1. "program" alone
    // matches nothing, because mid(0, 2) then yields a single word.
    for (const Command& command : AllCommands()) {
        const QStringList words = command.name.split(QLatin1Char(' '));
        if (args.mid(0, words.size()) == words) {
            nameWords = words.size();
            return &command;
        }
    }
    return nullptr;
}

void Print(const QString& text)
{
    // A temporary stream flushes when it is destroyed at the end of the statement, so the text
    // reaches stdout before the flush check in RunCommandLine.
    QTextStream(stdout) << text;
}

// "help WORDS" and a group named alone: the help of a command, or the list
// of the commands under a group.
int Help(const QStringList& words, Console& console)
{
    // "help" with no words, and a bare --help or -h, show the general help.
    if (words.isEmpty()) {
        Print(GeneralHelp());
        return kExitOk;
    }
    qsizetype nameWords = 0;
    // The name must use up every word, so "help convert extra" is not taken as convert's help. It
    // falls through to CommandsUnder, which finds no match and reports an unknown command.
    if (const Command* command = Find(words, nameWords); command && nameWords == words.size()) {
        Print(CommandHelp(*command));
        return kExitOk;
    }
    const std::vector<const Command*> group = CommandsUnder(words);
    if (group.empty()) {
        console.complain(QStringLiteral("unknown command '%1' (see caliprog-cli --help)").arg(words.join(' ')));
        // An unknown name is a usage mistake, so exit 2, the same as in RunArguments.
        return kExitUnusable;
    }
    Print(QStringLiteral("Usage: caliprog-cli %1 COMMAND [OPTIONS] [ARGUMENTS]\n\nCommands:\n").arg(words.join(' '))
          + CommandList(group));
    return kExitOk;
}

int Run(const Command& command, const QStringList& args, Console& console)
{
    // A fresh parser per run, holding only this command's options and help, so an option of
    // another command is rejected as unknown.
    QCommandLineParser line;
    line.addOptions(command.options);
    line.addOption(kHelpOption);
    // The parser skips the first argument, the program's name.
    if (!line.parse(QStringList{QStringLiteral("caliprog-cli")} + args)) {
        // The command name is the subject, and the parser's error text is trimmed, so the message
        // stays on one line.
        console.complain(command.name, line.errorText().trimmed()
                                           + QStringLiteral(" (see caliprog-cli %1 --help)").arg(command.name));
        return kExitUnusable;
    }
    // Checked only after a successful parse, so --help next to an unknown option still reports the
    // error with exit 2.
    if (line.isSet(kHelpOption)) {
        Print(CommandHelp(command));
        return kExitOk;
    }
    // Positional arguments stay in the parser, and each run function checks their count itself.
    return command.run(line);
}

int RunArguments(const QStringList& args)
{
    Console console;
    // With no arguments at all, the general help goes to standard error with exit 2, so that a
    // script calling the tool wrongly fails visibly.
    if (args.isEmpty()) {
        QTextStream(stderr) << GeneralHelp();
        return kExitUnusable;
    }
    const QString& first = args.first();
    // Only a first argument counts here; a later --help reaches a command's own parser through
    // Run.
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        return Help({}, console);
    if (first == QLatin1String("--version")) {
        Print(QStringLiteral("caliprog-cli %1\n").arg(VersionText()));
        return kExitOk;
    }
    if (first == QLatin1String("help"))
        return Help(args.mid(1), console);
    qsizetype nameWords = 0;
    if (const Command* command = Find(args, nameWords))
        return Run(*command, args.mid(nameWords), console);

    // A group alone, or with --help, lists its commands.
    const std::vector<const Command*> group = CommandsUnder({first});
    if (!group.empty()) {
        // For example, "program" alone or "program --help" lists program check and program
        // rewrite.
        if (args.size() == 1 || args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"))
            return Help({first}, console);
        // For example, "program list" prints "unknown command 'program list' (see caliprog-cli
        // help program)".
        console.complain(QStringLiteral("unknown command '%1 %2' (see caliprog-cli help %1)").arg(first, args[1]));
        return kExitUnusable;
    }
    console.complain(QStringLiteral("unknown command '%1' (see caliprog-cli --help)").arg(first));
    return kExitUnusable;
}

}  // namespace

int RunCommandLine(const QStringList& args)
{
    const int code = RunArguments(args);
    // An answer lost on a full disk or a closed pipe is no success: a script
    // must not take a missing line for an empty one.
    const bool outputLost = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    // Only exits 0 and 1 become 2; the other codes already tell a script that something went wrong
    // and are kept.
    if (outputLost && (code == kExitOk || code == kExitRefused)) {
        Console().complain(QStringLiteral("standard output"), QStringLiteral("cannot be written"));
        return kExitUnusable;
    }
    return code;
}

}  // namespace caliprog::cli
