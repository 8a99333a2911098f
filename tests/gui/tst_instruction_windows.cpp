// The load and receive windows show their steps whole in every language and
// fit a 1280 x 720 screen, at whatever scale the run has (CTest runs this at
// 100, 150 and 200 %). With CALIPROG_SCREENSHOTS set, their pictures go there.
#include "AppContext.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/Language.h"
#include "app/MemorySettingsStore.h"
#include "dialogs/ScriptedDialogs.h"
#include "widgets/StepsBox.h"
#include "windows/ReceiveWindow.h"
#include "windows/UploadDialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

// Shows the window and checks that the steps box is at least as tall as it needs at its width,
// that every button is at least its hinted width, and that the frame fits 1280 x 720.
void CheckWhole(QWidget& window, const QString& name)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* steps = window.findChild<StepsBox*>();
    QVERIFY(steps);
    // On failure this prints the box's height against the height its width needs.
    QVERIFY2(steps->height() >= steps->heightForWidth(steps->width()),
             qPrintable(QString("%1 of %2 pixels").arg(steps->height()).arg(steps->heightForWidth(steps->width()))));
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    QVERIFY2(window.frameGeometry().width() <= 1280 && window.frameGeometry().height() <= 720,
             qPrintable(QString("%1 x %2").arg(window.width()).arg(window.height())));
    const QString folder = qEnvironmentVariable("CALIPROG_SCREENSHOTS");
    // Screenshots are taken only when the variable names a folder, which is created if missing.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(window.grab().save(QDir(folder).filePath(name + ".png")));
    }
}

}  // namespace

class InstructionWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row sets a language, so the next test starts again in English.
    void cleanup() { SetLanguageBase(kEnglish); }

    void stepsShownWhole_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("language");
        // Nine languages; each row is named by its code, which also names the screenshot files.
        const QList<std::pair<int, QString>> languages = {
            {kFinnish, "fi"}, {kEnglish, "en"}, {kSpanish, "es"},    {kGerman, "de"}, {kCzech, "cs"},
            {kRussian, "ru"}, {kFrench, "fr"},  {kPortuguese, "pt"}, {kPolish, "pl"}};
        for (const auto& [base, language] : languages)
            QTest::newRow(qPrintable(language)) << base << language;
    }
    void stepsShownWhole()
    {
        QFETCH(int, base);
        QFETCH(QString, language);
        test::TempUserData dir;
        // One port with a long description, so the port list holds a wide entry while sizes are
        // checked.
        qputenv("CALIPROG_PORTS", "ttyUSB0|\\Device\\Serial0|USB-Serial Controller (Prolific Technology Inc.)");
        MemorySettingsStore store;
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        SetLanguageBase(base);
        {
            ReceiveWindow receive(context);
            CheckWhole(receive, "receive-" + language);
        }
        UploadDialog load(context);
        // Gives the load window a file path to show.
        load.setProgramPath(dir.file("stand.prg"));
        CheckWhole(load, "load-" + language);
    }
};

QTEST_MAIN(InstructionWindowsTest)
#include "tst_instruction_windows.moc"
