// caliprog-cli ports: the port list as the windows fill it.
#include "Commands.h"
#include "Options.h"
#include "link/PortList.h"
#include "app/AppSettings.h"
#include "app/QSettingsStore.h"

#include <QTextStream>

namespace caliprog::cli {

namespace {

int Ports(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto options = ParseOptions(args, {}, {}, err);
    if (!options)
        return kExitUnusable;
    if (!options->positional.isEmpty()) {
        err << "caliprog-cli: ports takes no arguments\n";
        return kExitUnusable;
    }
    QSettingsStore store;
    AppSettings settings = PeekSettings(store);
    const PortChoice choice = FillPortList(SystemPorts(), settings);
    for (int i = 0; i < choice.items.size(); ++i)
        out << (i == choice.selected ? "* " : "  ") << choice.items[i] << '\n';
    return kExitOk;
}

const bool registered = RegisterCommand(
    {"ports", "", "list the serial ports as the windows list them; * marks the one they select",
     Ports, 40});

}  // namespace

}  // namespace caliprog::cli
