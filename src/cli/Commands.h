#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace caliprog::cli {

// Exit codes, the same in every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;   // the data was refused: transfer, program, data file, calculation
inline constexpr int kExitUnusable = 2;  // usage, a file that cannot be read or written, a port that cannot be opened
inline constexpr int kExitTimedOut = 3;  // the caliper did not answer in time

struct Command {
    QString name;       // one word, or two for a subcommand ("program check")
    QString arguments;  // the positional arguments, as the usage line shows them
    QString summary;    // what it does, one line
    QList<QCommandLineOption> options;
    int (*run)(const QCommandLineParser& line);  // after the options are parsed
};

// Every command, in the order the help lists them.
const std::vector<Command>& AllCommands();

// Runs the command line (without the program's name); the exit code.
int RunCommandLine(const QStringList& args);

}  // namespace caliprog::cli
