#pragma once

#include <QStringList>
#include <span>

namespace caliprog::cli {

// Exit codes shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;    // the work could not be done (a message says why)
inline constexpr int kExitUnusable = 2;  // bad usage, or a file or port that cannot be used

struct Command {
    const char* name;
    const char* usage;    // the arguments, as shown by --help
    const char* summary;  // one line
    int (*run)(const QStringList& args);  // args after the command name
};

// Every command, in the order --help lists them.
std::span<const Command> AllCommands();

}  // namespace caliprog::cli
