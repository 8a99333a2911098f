#include "Commands.h"

namespace caliprog::cli {

std::span<const Command> AllCommands()
{
    // Commands join this list as the workbench gains them.
    static const Command commands[] = {
        {nullptr, nullptr, nullptr, nullptr},
    };
    return std::span<const Command>(commands, 0);
}

}  // namespace caliprog::cli
