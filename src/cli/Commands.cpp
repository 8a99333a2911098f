#include "Commands.h"

#include <algorithm>

namespace caliprog::cli {

namespace {
std::vector<Command>& Registry()
{
    static std::vector<Command> commands;
    return commands;
}
}  // namespace

bool RegisterCommand(const Command& command)
{
    Registry().push_back(command);
    return true;
}

std::vector<Command> AllCommands()
{
    std::vector<Command> commands = Registry();
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command& a, const Command& b) { return a.order < b.order; });
    return commands;
}

}  // namespace caliprog::cli
