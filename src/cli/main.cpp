/*
 * Starts the command-line program: installs the virtual caliper, sets the names Qt uses for
 * settings and data locations, then runs the command.
 */
#include "Commands.h"
#include "sim/VirtualCaliperLine.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    caliprog::InstallVirtualCaliper();
    QCoreApplication::setOrganizationName(QStringLiteral("Velkor"));
    QCoreApplication::setApplicationName(QStringLiteral("Caliprog2"));
    return caliprog::cli::RunCommandLine(QCoreApplication::arguments().mid(1));
}
