#include "Commands.h"
#include "app/Version.h"
#include "sim/VirtualCaliperLine.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace caliprog;
using namespace caliprog::cli;

namespace {

void PrintHelp(QTextStream& out)
{
    out << "Usage: caliprog-cli COMMAND [ARGUMENTS]\n"
           "       caliprog-cli --help | --version\n\n"
           "The headless companion of the Velkor Caliprog workbench.\n";
    const auto commands = AllCommands();
    if (!commands.empty()) {
        out << "\nCommands:\n";
        for (const Command& c : commands)
            out << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
    }
    out << "\nOptions:\n"
           "  --help     show this help and exit\n"
           "  --version  show the version and exit\n";
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    caliprog::InstallVirtualCaliper();
    QCoreApplication::setOrganizationName(QStringLiteral("Velkor"));
    QCoreApplication::setApplicationName(QStringLiteral("Caliprog2"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        PrintHelp(err);
        return kExitUnusable;
    }
    const QString& first = args.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        PrintHelp(out);
        return kExitOk;
    }
    if (first == QLatin1String("--version")) {
        out << "caliprog-cli " << VersionText() << '\n';
        return kExitOk;
    }
    // A command name may be one word or two ("program check").
    for (const Command& c : AllCommands()) {
        const QStringList words = QString::fromLatin1(c.name).split(QLatin1Char(' '));
        if (args.mid(0, words.size()) == words)
            return c.run(args.mid(words.size()));
    }
    err << "caliprog-cli: unknown command '" << first << "' (see caliprog-cli --help)\n";
    return kExitUnusable;
}
