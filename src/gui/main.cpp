#include "AppContext.h"
#include "AppIcon.h"
#include "dialogs/QtDialogs.h"
#include "app/QSettingsStore.h"
#include "app/Version.h"
#include "sim/VirtualCaliperLine.h"
#include "windows/EditorWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    caliprog::InstallVirtualCaliper();
    QCoreApplication::setOrganizationName(QStringLiteral("Velkor"));
    QCoreApplication::setApplicationName(QStringLiteral("Caliprog2"));
    QCoreApplication::setApplicationVersion(caliprog::VersionText());
    // The name of the installed desktop entry: task bars show its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("caliprog"));
    QApplication::setWindowIcon(caliprog::gui::WorkbenchIcon());
    QApplication::setQuitOnLastWindowClosed(false);

    // Answered as caliprog-cli answers: its name, usage errors exit 2.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Velkor Caliprog, the workbench for electronic forest calipers. Without a file it starts with the "
        "receive window; a table (.prg) opens in the editor, caliper data (.raw, .dat) is offered for saving "
        "as output files, the inventory or the stock report."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Tables or caliper data to open."),
                                 QStringLiteral("[FILE...]"));
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "caliprog: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(version)) {
        std::printf("caliprog %s\n", qPrintable(caliprog::VersionText()));
        return 0;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }

    caliprog::QSettingsStore store;
    caliprog::gui::QtDialogs dialogs(store);
    caliprog::gui::AppContext context{store, dialogs, {}};

    caliprog::gui::EditorWindow window(context);
    window.load(parser.positionalArguments());
    window.show();
    QApplication::setQuitOnLastWindowClosed(true);
    return app.exec();
}
