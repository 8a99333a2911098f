#include "shell/Version.h"

#include <QCoreApplication>
#include <QTextStream>

// The virtual caliper: plays the caliper's side of the serial link.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.contains(QLatin1String("--version"))) {
        out << "caliper-sim " << caliprog::VersionText() << '\n';
        return 0;
    }
    out << "Usage: caliper-sim [--help | --version]\n"
           "The virtual caliper (the serial link comes with a later version).\n";
    return args.contains(QLatin1String("--help")) ? 0 : 2;
}
