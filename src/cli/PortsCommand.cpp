// caliprog-cli ports: the port list as the windows fill it.
#include "CommandRunners.h"
#include "Commands.h"
#include "Console.h"

#include "app/AppSettings.h"
#include "app/QSettingsStore.h"
#include "link/PortList.h"

#include <QTextStream>

namespace caliprog::cli {

int RunPorts(const QCommandLineParser& line)
{
    if (!line.positionalArguments().isEmpty()) {
        Console().complain(QStringLiteral("ports takes no arguments"));
        return kExitUnusable;
    }
    QSettingsStore store;
    AppSettings settings = PeekSettings(store);
    const PortChoice choice = FillPortList(SystemPorts(), settings);
    QTextStream out(stdout);
    // --names: what --port takes, for scripts and completion; the selected
    // port is not marked, so every line is a value as it stands.
    const bool names = line.isSet(QStringLiteral("names"));
    for (int i = 0; i < choice.items.size(); ++i) {
        if (names)
            out << PortSettingOf(choice.items[i]) << '\n';
        else
            out << (i == choice.selected ? "* " : "  ") << choice.items[i] << '\n';
    }
    return kExitOk;
}

}  // namespace caliprog::cli
