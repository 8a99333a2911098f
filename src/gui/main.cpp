#include "AppContext.h"
#include "dialogs/QtDialogs.h"
#include "app/QSettingsStore.h"
#include "sim/VirtualCaliperLine.h"
#include "windows/EditorWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    caliprog::InstallVirtualCaliper();
    QCoreApplication::setOrganizationName(QStringLiteral("Velkor"));
    QCoreApplication::setApplicationName(QStringLiteral("Caliprog2"));
    QApplication::setQuitOnLastWindowClosed(false);

    caliprog::QSettingsStore store;
    caliprog::gui::QtDialogs dialogs(store);
    caliprog::gui::AppContext context{store, dialogs, {}};

    caliprog::gui::EditorWindow window(context);
    window.load();
    window.show();
    QApplication::setQuitOnLastWindowClosed(true);
    return app.exec();
}
