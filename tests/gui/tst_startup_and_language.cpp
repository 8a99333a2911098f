/*
 * Checks what a start of EditorWindow shows and writes, and how the language window changes the
 * language base, the settings and the texts of open windows and of Qt's own dialogs. Each test
 * builds a MemorySettingsStore, a ScriptedDialogs and an AppContext over them, then the window
 * under test. test::WhenModal is set up before the call that opens a modal window, and its
 * callback inspects and closes that window so the call can return. The language base is
 * process-wide state read through LanguageBase, so cleanup restores English after each test. The
 * store records the names it was written, so tests check both which settings were written and in
 * what order.
 */
#include "AppContext.h"
#include "LanguageSwitch.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "dialogs/ScriptedDialogs.h"
#include "app/Language.h"
#include "app/MemorySettingsStore.h"
#include "widgets/Mnemonics.h"
#include "windows/EditorWindow.h"
#include "windows/LanguageDialog.h"
#include "windows/ReceiveWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

// A store as an earlier run left it: no reset due.
MemorySettingsStore StoredSettings(const QString& language, const QString& storingtype)
{
    // Only language and storingtype vary between tests. defaultSettings holds "0", the value
    // firstStartShowsReceiveWindowThenMainWindow expects the store to keep after a reset.
    MemorySettingsStore store;
    store.set("language", language);
    store.set("storingtype", storingtype);
    store.set("receivespeed", "9600");
    store.set("port", "3");
    store.set("autoscan", "1");
    store.set("friendlyname", "prolific");
    store.set("defaultSettings", "0");
    return store;
}

// Radio buttons take a click on their indicator or label, not anywhere.
void ClickOption(QRadioButton* option)
{
    // The x of 6 lands at the left edge, on the indicator, and y is the vertical middle: for a
    // 20-pixel-high button the click is at (6, 10).
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

// Reads the four output boxes in index order, so a whole tick pattern is compared in one QCOMPARE.
std::array<bool, 4> Ticked(ReceiveWindow* w)
{
    return {w->outputBox(0)->isChecked(), w->outputBox(1)->isChecked(),
            w->outputBox(2)->isChecked(), w->outputBox(3)->isChecked()};
}

}  // namespace

// Each test builds its own store, dialogs and windows; only the language base is shared between
// tests.
class StartupAndLanguageTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after every test function. SwitchLanguage, unlike SetLanguageBase, also
    // changes the texts of Qt's own buttons (qtDialogsFollowTheLanguage shows this), so a test
    // ending in Russian or Finnish cannot leak into the next one.
    void cleanup() { SwitchLanguage(kEnglish); }

    void firstStartShowsReceiveWindowThenMainWindow()
    {
        // A store with no keys is a first start, so load() must reset every setting.
        MemorySettingsStore store;  // no key at all
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        // German is set before load() so that the later check for English shows the reset chose it
        // and did not simply keep it.
        SetLanguageBase(kGerman);  // whatever was there before start
        EditorWindow main(context);

        bool seen = false;
        // The callback runs while load() holds the receive window open. The check that main is
        // still hidden shows that the receive window comes before the main window.
        test::WhenModal<ReceiveWindow>([&](ReceiveWindow* w) {
            seen = true;
            QCOMPARE(w->windowTitle(), QString("Velkor Caliprog Derad V2.53"));
            QCOMPARE(w->statusLabel()->text(), QString("Idle"));
            QCOMPARE(w->receiveButton()->text(), QString("Receive"));
            QVERIFY(!w->cancelButton()->isEnabled());
            QCOMPARE(w->findChild<QLabel*>("stepsText")->text(),
                     QString("1. Select serial port.\n2. Select data type\n3. Press Receive Button to "
                             "start\n4. Start sending data from caliper\n5. Wait until all data is "
                             "received"));
            // With no stored storingtype, the reset leaves only the second output box ticked.
            QCOMPARE(Ticked(w), (std::array<bool, 4>{false, true, false, false}));
            QCOMPARE(w->outputBox(kStoreXls)->text(), QString("Excel File (*.XLSX)"));
            QVERIFY(w->languageAction()->isVisible());
            QCOMPARE(w->sendProgramAction()->text(), QString("Send table to caliper"));
            QVERIFY(!main.isVisible());
            // Clicking Close ends the modal loop, so load() can go on and show the main window.
            QTest::mouseClick(w->closeButton(), Qt::LeftButton);
        });
        main.load();
        QVERIFY(seen);
        QCOMPARE(LanguageBase(), kEnglish);
        // The reset wrote all seven values, then the receive window its two.
        QCOMPARE(store.writtenNames(),
                 (QStringList{"language", "port", "storingtype", "receivespeed", "autoscan",
                              "friendlyname", "defaultSettings", "port", "storingtype"}));
        // defaultSettings ends at "0", so the next start finds no reset due.
        QCOMPARE(store.get("defaultSettings"), QString("0"));
        // WithoutMnemonic drops the shortcut marker, so the caption compares the same whichever
        // letter carries it.
        QCOMPARE(WithoutMnemonic(main.action("receiveTableAction")->text()), QString("Receive table from caliper"));
        QVERIFY(dialogs.messages().isEmpty());

        // Closing the main window writes nothing.
        store.clearWrites();
        // The window is shown first so that close() has a visible window to close; it returns true
        // once the close is accepted.
        main.show();
        QVERIFY(main.close());
        QVERIFY(store.writes().isEmpty());
    }

    void receiveWindowKeepsItsOutputsAndPortOnly()
    {
        // "3000" is the German base, and storingtype "1010" is expected to tick boxes 1 and 3.
        MemorySettingsStore store = StoredSettings("3000", "1010");
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        EditorWindow main(context);
        test::WhenModal<ReceiveWindow>([&](ReceiveWindow* w) {
            QCOMPARE(Ticked(w), (std::array<bool, 4>{false, true, false, true}));
            // The close button's caption must come from the German texts, the stored language.
            QCOMPARE(w->closeButton()->text(), TxIn(kGerman, 132));
            for (int i = 0; i < 4; ++i)
                w->outputBox(i)->setChecked(true);
            w->close();  // the window's own close control counts as Close
        });
        main.load();
        QCOMPARE(LanguageBase(), kGerman);
        // No reset and no language write: a valid stored base is kept as it is, and the receive
        // window writes only its two values.
        QCOMPARE(store.writtenNames(), (QStringList{"port", "storingtype"}));
        QCOMPARE(store.get("storingtype"), QString("1111"));
        // The port keeps the stored "3" because the window did not change it.
        QCOMPARE(store.get("port"), QString("3"));
    }

    void storedLanguageThatIsNoBaseStartsInEnglishWithoutRewrite()
    {
        // "klingon" is no language base, so start falls back to English but leaves the stored
        // value untouched.
        MemorySettingsStore store = StoredSettings("klingon", "10");
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        EditorWindow main(context);
        // Rejecting the window ends its modal loop just as Close does, so load() returns.
        test::WhenModal<ReceiveWindow>([](ReceiveWindow* w) { w->reject(); });
        main.load();
        QCOMPARE(LanguageBase(), kEnglish);
        QCOMPARE(store.get("language"), QString("klingon"));
        QVERIFY(!store.writtenNames().contains("language"));
    }

    void failedSettingsWriteIsReported()
    {
        MemorySettingsStore store = StoredSettings("1000", "10");
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        // ReceiveWindow is built without load(), so the settings are loaded by hand. failWrites is
        // set only afterwards, so only the window's own save fails.
        context.settings = LoadSettings(store);
        store.failWrites = true;
        ReceiveWindow receive(context);
        receive.show();
        // Closing the window saves its settings, and the failed write must surface as exactly one
        // message.
        receive.reject();
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.messages()[0].text, QString("Error while saving settings!"));
        QCOMPARE(dialogs.messages()[0].icon, MessageIcon::None);
    }

    void receiveNeedsAnOutput()
    {
        MemorySettingsStore store;
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        // storingtype 0 leaves all four output boxes unticked.
        context.settings.storingtype = 0;
        ReceiveWindow receive(context);
        receive.show();
        QCOMPARE(Ticked(&receive), (std::array<bool, 4>{false, false, false, false}));
        QTest::mouseClick(receive.receiveButton(), Qt::LeftButton);
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.messages()[0].text, QString("Atleast one storing data type must be selected"));
        QCOMPARE(dialogs.messages()[0].icon, MessageIcon::Critical);
        // The receive button stays enabled, so the user can tick a box and try again.
        QVERIFY(receive.receiveButton()->isEnabled());
    }

    void languageWindowOptions()
    {
        MemorySettingsStore store;
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        // French is option 6, so that option alone must be checked.
        SetLanguageBase(kFrench);
        LanguageDialog window(context);
        const QStringList captions = {"Finnish ", "English", "Spanish", "German", "Czech",
                                      "Russian", "French", "Latvian", "Portuguese", "Polish"};
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(WithoutMnemonic(window.option(i)->text()), captions[i]);
            // Only the eighth option, Latvian, is expected to be disabled.
            QCOMPARE(window.option(i)->isEnabled(), i != 7);
            QCOMPARE(window.option(i)->isChecked(), i == 6);
        }
        // The title and the OK caption are expected in French, the current base.
        QCOMPARE(window.windowTitle(), TxIn(kFrench, 171));
        QCOMPARE(WithoutMnemonic(window.okButton()->text()), TxIn(kFrench, 138));
    }

    void languageWindowOkAndCancel_data()
    {
        QTest::addColumn<int>("click");  // option index, -1 for none
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("base");
        QTest::addColumn<QStringList>("written");
        // Option i is base i * 1000: German (3) is 3000 and Finnish (0) is 0. The language is
        // written only when OK changes the base; Cancel changes neither the base nor the store.
        QTest::newRow("OK on the same language") << 1 << true << 1000 << QStringList{};
        QTest::newRow("OK without a click") << -1 << true << 1000 << QStringList{};
        QTest::newRow("OK on German") << 3 << true << 3000 << QStringList{"language"};
        QTest::newRow("OK on Finnish") << 0 << true << 0 << QStringList{"language"};
        QTest::newRow("Cancel on German") << 3 << false << 1000 << QStringList{};
    }
    void languageWindowOkAndCancel()
    {
        QFETCH(int, click);
        QFETCH(bool, ok);
        QFETCH(int, base);
        QFETCH(QStringList, written);
        MemorySettingsStore store;
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        // The settings and the base both start at English, so clicking option 1 is no change.
        context.settings.language = "1000";
        SetLanguageBase(kEnglish);
        LanguageDialog window(context);
        window.show();
        // A click value of -1 skips the click, so OK is pressed with the initial choice.
        if (click >= 0)
            ClickOption(window.option(click));
        QTest::mouseClick(ok ? window.okButton() : window.cancelButton(), Qt::LeftButton);
        // OK and Cancel both hide the window.
        QVERIFY(!window.isVisible());
        QCOMPARE(LanguageBase(), base);
        // The settings hold the base as a decimal string, e.g. 3000 becomes "3000".
        QCOMPARE(context.settings.language, QString::number(base));
        QCOMPARE(store.writtenNames(), written);
        if (!written.isEmpty())
            QCOMPARE(store.get("language"), QString::number(base));
    }

    // Qt's own dialogs (file, print, message boxes) speak the chosen
    // language too, from the start and after a change in the language window.
    void qtDialogsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("German") << 3 << "Abbrechen";
        QTest::newRow("Russian") << 5 << QString::fromUtf8("Отмена");
        QTest::newRow("Portuguese, from the Brazilian translation") << 8 << "Cancelar";
        QTest::newRow("Polish") << 9 << "Anuluj";
        QTest::newRow("English") << 1 << "Cancel";
    }
    void qtDialogsFollowTheLanguage()
    {
        QFETCH(int, option);
        QFETCH(QString, cancel);
        // Builds a throwaway Qt Cancel button and reads its text, which comes from Qt's installed
        // translation. This shows which language Qt's own dialogs speak.
        const auto qtCancel = [] { return QDialogButtonBox(QDialogButtonBox::Cancel).buttons().first()->text(); };
        MemorySettingsStore store;
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        // Starting from Finnish means every row, English included, is a real change of Qt's
        // language.
        SwitchLanguage(kFinnish);
        QCOMPARE(qtCancel(), QString("Peru"));
        LanguageDialog window(context);
        window.show();
        ClickOption(window.option(option));
        QTest::mouseClick(window.okButton(), Qt::LeftButton);
        // The mnemonic marker is removed because some translations put one in the button text.
        QCOMPARE(qtCancel().remove('&'), cancel);

        // At start, from the stored language.
        SwitchLanguage(kEnglish);
        MemorySettingsStore stored = StoredSettings(QString::number(option * 1000), "1");  // option n: base n * 1000
        AppContext started{stored, dialogs, {}};
        EditorWindow editor(started);
        // The window is closed at once; the check after load() shows that start installs Qt's
        // translation from the stored language.
        test::WhenModal<ReceiveWindow>([](ReceiveWindow* w) { w->close(); });
        editor.load();
        QCOMPARE(qtCancel().remove('&'), cancel);
    }

    void receiveWindowTakesNewLanguageAtOnce()
    {
        MemorySettingsStore store;
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        SetLanguageBase(kEnglish);
        ReceiveWindow receive(context);
        receive.show();
        // The status text is set by hand, so the later check shows the language change replaced
        // it.
        receive.statusLabel()->setText("Transfer ready");
        test::WhenModal<LanguageDialog>([](LanguageDialog* w) {
            ClickOption(w->option(5));  // Russian
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        });
        // Triggering the action opens LanguageDialog modally, where the callback chooses Russian
        // and presses OK.
        receive.languageAction()->trigger();
        QCOMPARE(LanguageBase(), kRussian);
        QCOMPARE(receive.statusLabel()->text(), TxIn(kRussian, 135));
        QCOMPARE(receive.receiveButton()->text(), TxIn(kRussian, 134));
        QCOMPARE(receive.languageAction()->text(), TxIn(kRussian, 168));
        // Russian, option 5, is stored as 5000.
        QCOMPARE(store.get("language"), QString("5000"));
    }

    void aboutBox()
    {
        MemorySettingsStore store;
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        EditorWindow main(context);
        // Both bases are tried on the same window, so the about text must follow the base current
        // at each call. clear() makes messages()[0] the message of this call.
        for (int base : {kEnglish, kGerman}) {
            SetLanguageBase(base);
            dialogs.clear();
            main.showAbout();
            QCOMPARE(dialogs.messages().size(), 1);
            QCOMPARE(dialogs.messages()[0].title, QString("Velkor Caliprog"));
            QCOMPARE(dialogs.messages()[0].text,
                     QString("Velkor Caliprog\n%1 2.5.3").arg(TxIn(base, 151)));
            QCOMPARE(dialogs.messages()[0].icon, MessageIcon::None);
        }
    }
};

// QTEST_MAIN creates the application object and runs the slots. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(StartupAndLanguageTest)
#include "tst_startup_and_language.moc"
