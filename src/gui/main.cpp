/*
 * Starts the workbench, or only prints text. A command line asking for help or the version is
 * answered with a core application, so no window system is touched. Otherwise the GUI application
 * is built and the virtual caliper installed. The identity and the desktop entry name are set, and
 * the command line is parsed. The settings store, the dialogs and the context are then created for
 * the editor window, which loads the named files before it is shown and the event loop runs.
 */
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
#include <optional>

namespace {

void SetIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Velkor"));
    QCoreApplication::setApplicationName(QStringLiteral("Caliprog2"));
    QCoreApplication::setApplicationVersion(caliprog::VersionText());
}

// Whether the command line only asks for text: answered before any window
// system is reached, so that it works without a display (over ssh).
bool AsksOnlyForText(int argc, char* argv[])
{
    // Arguments after "--" are file names, not options, so the scan stops there; "x -- -h" does
    // not count as a request for help.
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--")
            break;
        if (argument == "-h" || argument == "-?" || argument == "--help" || argument == "--help-all"
            || argument == "-v" || argument == "--version")
            return true;
    }
    return false;
}

// Answered as caliprog-cli answers: its name, usage errors exit 2. Empty
// when the workbench is to start.
std::optional<int> ParseCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Velkor Caliprog, the workbench for electronic forest calipers. Without a file it starts with the "
        "receive window; a table (.prg) opens in the editor, caliper data (.raw, .dat) is offered for saving "
        "as output files, the inventory or the stock report."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Tables or caliper data to open."),
                                 QStringLiteral("[FILE...]"));
    // An unknown option or a malformed argument is reported on stderr and ends the run with exit
    // code 2.
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "caliprog: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(version)) {
        std::printf("caliprog %s\n", qPrintable(caliprog::VersionText()));
        return 0;
    }
    // help-all is looked up by name because no option object for it is kept here.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[])
{
    // value_or(0) covers the case where the parser sets neither help nor version after all; the
    // run still ends quietly.
    if (AsksOnlyForText(argc, argv)) {
        QCoreApplication app(argc, argv);
        SetIdentity();
        QCommandLineParser parser;
        return ParseCommandLine(parser).value_or(0);
    }

    QApplication app(argc, argv);
    // InstallVirtualCaliper runs only on the GUI path, after the application exists and before
    // anything reads the settings.
    caliprog::InstallVirtualCaliper();
    SetIdentity();
    // The name of the installed desktop entry: task bars show its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("caliprog"));
    QApplication::setWindowIcon(caliprog::gui::WorkbenchIcon());
    // While the files load, a dialog that closes before the editor window is shown must not count
    // as the last window and end the program; quitting is switched back on once the window is
    // shown.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    if (const std::optional<int> exitCode = ParseCommandLine(parser))
        return *exitCode;

    caliprog::QSettingsStore store;
    caliprog::gui::QtDialogs dialogs(store);
    caliprog::gui::AppContext context{store, dialogs, {}};

    caliprog::gui::EditorWindow window(context);
    // The files are loaded before show, so the window first appears with them already opened.
    window.load(parser.positionalArguments());
    window.show();
    QApplication::setQuitOnLastWindowClosed(true);
    return app.exec();
}
