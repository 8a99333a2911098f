#pragma once

#include <QStringList>
#include <vector>

namespace caliprog::cli {

// Exit codes shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;    // the work could not be done (a message says why)
inline constexpr int kExitUnusable = 2;  // bad usage, or a file or port that cannot be used

struct Command {
    const char* name;     // may be two words, "program check"
    const char* usage;    // the arguments, as shown by --help
    const char* summary;  // one line
    int (*run)(const QStringList& args);  // the arguments after the name
    int order = 100;      // place in --help
};

// Each command file registers its commands at start:
//   static const bool registered = RegisterCommand({...});
bool RegisterCommand(const Command& command);

// Every command, in the order --help lists them.
std::vector<Command> AllCommands();

}  // namespace caliprog::cli
