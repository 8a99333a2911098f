// Faults that must lose nothing: an output or a workbook in a folder that
// does not exist, a disk that fills up while saving, a user data folder that
// cannot be written.
// Each ends with a clear message, and what the user had stays as it was.
#include "AppContext.h"
#include "FullDisk.h"
#include "GuiTestSupport.h"
#include "ReportCommands.h"
#include "TestSupport.h"
#include "TransferSaver.h"
#include "transfer/TransferConversion.h"
#include "dialogs/ScriptedDialogs.h"
#include "sim/VirtualCaliper.h"
#include "sim/VirtualCaliperLine.h"
#include "app/AppPaths.h"
#include "app/AppSettings.h"
#include "app/Language.h"
#include "app/MemorySettingsStore.h"
#include "windows/CoefficientTableDialog.h"
#include "windows/EditorWindow.h"
#include "windows/ReceiveWindow.h"
#include "windows/ResultsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {
// Bytes written to a target before a save that is made to fail; tests compare the file against
// exactly these bytes afterwards, so any truncation or partial overwrite shows.
const QByteArray kEarlier = "what the user had before, longer than any limit here\r\n";
}  // namespace

// Each slot sets up one fault, runs the real command with scripted dialogs and in-memory settings,
// then checks that exactly one message came, with its icon, and that earlier files and the kept
// transfer are unchanged.
class FaultsTest : public QObject {
    Q_OBJECT
private slots:
    // Installed once for the whole run; the not-writable start test then picks the virtual caliper
    // from the receive window's port list.
    void initTestCase() { InstallVirtualCaliper(); }

    void init()
    {
        // Message texts are compared literally in English, so every test starts in that language.
        SetLanguageBase(kEnglish);
        // A fresh user data folder per test, so an input.dat or earlier file left by one test
        // cannot satisfy the next.
        user_ = std::make_unique<test::TempUserData>();
        // Both the recorded messages and the queued file answers are emptied, so an answer left
        // unused by a failed test is not consumed by the next one.
        dialogs_.clear();
        dialogs_.fileAnswers.clear();
    }
    // Dropping the user data object here lets the next init build a new one.
    void cleanup() { user_.reset(); }

    // One row per output kind; the row name is only a label, and the kind constant is the value
    // passed to save.
    void receivedOutputThatCannotBeWritten_data()
    {
        QTest::addColumn<int>("output");
        const struct {
            int output;
            const char* name;
        } outputs[] = {{kStoreTxt, "txt"}, {kStoreXls, "xlsx"}, {kStoreRaw, "raw"}, {kStoreCsv, "csv"}};
        for (const auto& o : outputs)
            QTest::addRow("%s", o.name) << o.output;
    }
    void receivedOutputThatCannotBeWritten()
    {
        QFETCH(int, output);
        const QByteArray bytes = GenerateTransfer({}, 3, 7);
        ReceivedTransfer transfer(bytes, LanguageBase());
        // Three folder levels below the user data folder, none of which exists.
        const QString path = user_->file("no/such/folder/stand.out");
        TransferSaver saver(context_, nullptr);
        // Keeps the saver from opening the workbook after a save; without this the xlsx row would
        // reach past the test.
        saver.setOpenWorkbooks(false);
        dialogs_.fileAnswers << path;
        // Were the results window shown for a text file that failed, this
        // would wait for ever.
        const TransferSaver::Result result = saver.save(transfer, output);
        QCOMPARE(result, TransferSaver::Result::WriteFailed);
        QCOMPARE(dialogs_.messages().size(), 1);
        // The folder named is the file's immediate parent, no/such/folder, not the first missing
        // level.
        QCOMPARE(dialogs_.messages()[0].text, QString("%1 was not saved: the folder %2 does not exist.")
                                                  .arg(QDir::toNativeSeparators(path),
                                                       QDir::toNativeSeparators(user_->file("no/such/folder"))));
        QCOMPARE(dialogs_.messages()[0].icon, MessageIcon::Critical);
        // Saving must not create any of the missing folders on the way.
        QVERIFY(!QDir(user_->file("no")).exists());
        // The transfer is kept for another try.
        QCOMPARE(test::ReadAll(user_->file("input.dat")), transfer.transfer().toByteArray());
    }

    void reportWorkbookInAFolderThatDoesNotExist_data()
    {
        QTest::addColumn<bool>("inventory");
        QTest::newRow("inventory") << true;
        QTest::newRow("stock") << false;
    }
    void reportWorkbookInAFolderThatDoesNotExist()
    {
        QFETCH(bool, inventory);
        QWidget parent;
        ReportCommands commands(context_, &parent);
        commands.setOpenWorkbooks(false);
        const QString path = user_->file("gone/report.xlsx");
        // Answers are taken in order: first the raw input the command opens, then the workbook
        // path it saves to.
        dialogs_.fileAnswers << test::TestDataFile(inventory ? "calc/inventory.raw" : "calc/stock.raw") << path;
        if (inventory) {
            // Registered before the command runs; only the inventory shows the coefficient table,
            // and clicking OK there lets it go on to the save.
            test::WhenModal<CoefficientTableDialog>(
                [](CoefficientTableDialog* w) { QTest::mouseClick(w->okButton(), Qt::LeftButton); });
            commands.runInventory();
        } else {
            commands.runStockReport();
        }
        QCOMPARE(dialogs_.messages().size(), 1);
        const QString text = dialogs_.messages()[0].text;
        // Either wording passes: one naming the workbook path, or the one starting with the fixed
        // sentence.
        QVERIFY2(text.contains(QDir::toNativeSeparators(path)) || text.startsWith("The report cannot be saved."),
                 qPrintable(text));
        QCOMPARE(dialogs_.messages()[0].icon, MessageIcon::Critical);
        QVERIFY(!QFile::exists(path));
    }

    void tableSavedToAFullDisk()
    {
        EditorWindow main(context_);
        main.show();
        dialogs_.fileAnswers << test::TestDataFile("editor/sample.prg");
        QVERIFY(main.openTable());
        // Kept so the title can be checked after the failed save: the window must still show the
        // opened table.
        const QString caption = main.windowTitle();
        // Typing into header field 0 marks the table modified, so the save has something to write.
        QTest::keyClicks(main.headerName(0), " no");
        QVERIFY(main.isModified());
        const QString path = user_->file("plot.prg");
        test::WriteAll(path, kEarlier);
        // Drops the records from opening the table, so the count below covers only the save.
        dialogs_.clear();
        dialogs_.fileAnswers << path;
        {
            // The limit lives only inside this block, so reading the file back afterwards is not
            // limited.
            test::FullDisk full(64);
            main.action("saveTableAction")->trigger();
        }
        QCOMPARE(dialogs_.messages().size(), 1);
        // Only the prefix up to the opening parenthesis is fixed; the reason that follows is not
        // checked.
        QVERIFY2(dialogs_.messages()[0].text.startsWith(
                     QString("The table was not saved: %1 cannot be written (").arg(QDir::toNativeSeparators(path))),
                 qPrintable(dialogs_.messages()[0].text));
        QCOMPARE(dialogs_.messages()[0].icon, MessageIcon::Exclamation);
        QCOMPARE(test::ReadAll(path), kEarlier);
        // Still the opened table, still to be saved.
        QCOMPARE(main.windowTitle(), caption);
        QVERIFY(main.isModified());
    }

    void receivedWorkbookSavedToAFullDisk()
    {
        const QByteArray bytes = GenerateTransfer({}, 3, 7);
        ReceivedTransfer transfer(bytes, LanguageBase());
        // Room for the kept copies of the transfer, not for the workbook.
        const rlim_t limit = static_cast<rlim_t>(bytes.size()) + 256;
        const QString path = user_->file("stand.xlsx");
        test::WriteAll(path, kEarlier);
        TransferSaver saver(context_, nullptr);
        saver.setOpenWorkbooks(false);
        dialogs_.fileAnswers << user_->file("roomy.xlsx") << path;
        // A first save without a limit proves the workbook is larger than the limit, so the second
        // save really runs out of room.
        QCOMPARE(saver.save(transfer, kStoreXls), TransferSaver::Result::Saved);
        QVERIFY(QFileInfo(user_->file("roomy.xlsx")).size() > static_cast<qint64>(limit));
        // Declared outside the block so the result outlives the disk limit.
        TransferSaver::Result result;
        {
            test::FullDisk full(limit);
            result = saver.save(transfer, kStoreXls);
        }
        QCOMPARE(result, TransferSaver::Result::WriteFailed);
        QCOMPARE(dialogs_.messages().size(), 1);
        QCOMPARE(dialogs_.messages()[0].text,
                 QString("%1 was not saved: the disk is full. An earlier file of that name is as it was.")
                     .arg(QDir::toNativeSeparators(path)));
        QCOMPARE(test::ReadAll(path), kEarlier);
        // The transfer is kept for another try.
        QCOMPARE(test::ReadAll(user_->file("input.dat")), transfer.transfer().toByteArray());
    }

    void userDataFolderNotWritableAtStart()
    {
        // The user data folder lies under a plain file: nothing can be kept
        // there. The start says so; the receive still saves what the user
        // chose, and the inventory works from the installed coefficient table.
        const QString blocker = user_->file("plain-file");
        // A plain file where the user data folder's parent would have to be, so the folder below
        // it can never be created.
        test::WriteAll(blocker, "x");
        AppPaths::SetUserDataDir(blocker + "/Caliprog");
        // The path set under the plain file is reported as empty, the case the start message is
        // about.
        QVERIFY(AppPaths::UserDataDir().isEmpty());

        VirtualCaliperOptions options;
        options.transferDelayMs = 50;
        options.treesPerLot = 3;
        SharedVirtualCaliper().setOptions(options);
        QTemporaryDir out;
        EditorWindow main(context_);
        bool received = false;
        // Runs when the start opens the receive window: raw output only, the last port entry (the
        // virtual caliper), one save answer, then receive and wait up to 10 s for the transfer
        // before closing.
        test::WhenModal<ReceiveWindow>([&](ReceiveWindow* w) {
            for (int output : {kStoreTxt, kStoreXls, kStoreCsv})
                w->outputBox(output)->setChecked(false);
            w->outputBox(kStoreRaw)->setChecked(true);
            w->portList()->setCurrentIndex(w->portList()->count() - 1);
            dialogs_.fileAnswers << out.filePath("day.raw");
            QTest::mouseClick(w->receiveButton(), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(w->statusLabel()->text(), QString("Transfer ready"), 10000);
            received = true;
            w->reject();
        });
        // Shows the start message and then the receive window; the handler above runs inside this
        // call.
        main.load();
        // Restores the caliper's default options, since the fast ones were set only for this
        // receive.
        SharedVirtualCaliper().setOptions({});
        QVERIFY(received);
        // Said at start, before the receive window, and again when a transfer
        // came and could not be kept: it then lives only in the window.
        QCOMPARE(dialogs_.messages().size(), 2);
        QVERIFY(dialogs_.messages()[1].text.startsWith("The transfer could not be kept in "));
        QCOMPARE(dialogs_.messages()[0].icon, MessageIcon::Exclamation);
        QCOMPARE(dialogs_.messages()[0].text,
                 QString("The folder %1 cannot be written: received transfers are not kept there, "
                         "tables cannot be loaded into the caliper and changed coefficients cannot be saved. "
                         "The files you choose to save are still saved.")
                     .arg(QDir::toNativeSeparators(blocker + "/Caliprog")));
        dialogs_.clear();
        // The raw output still starts with the version record, although nothing could be kept in
        // the data folder.
        QVERIFY(test::ReadAll(out.filePath("day.raw")).startsWith("V,"));

        ReportCommands commands(context_, &main);
        commands.setOpenWorkbooks(false);
        dialogs_.fileAnswers << test::TestDataFile("calc/inventory.raw") << out.filePath("inv.xlsx");
        test::WhenModal<CoefficientTableDialog>(
            [](CoefficientTableDialog* w) { QTest::mouseClick(w->okButton(), Qt::LeftButton); });
        commands.runInventory();
        // No message at all: the inventory needs nothing from the user data folder.
        QVERIFY2(dialogs_.messages().isEmpty(), qPrintable(dialogs_.messages().value(0).text));
        QVERIFY(QFileInfo(out.filePath("inv.xlsx")).size() > 0);
        // The blocker is still a plain file; nothing was made in its place.
        QVERIFY(QFileInfo(blocker).isFile());
    }

private:
    std::unique_ptr<test::TempUserData> user_;
    MemorySettingsStore store_;
    ScriptedDialogs dialogs_;
    // Declared after store_ and dialogs_, which are built first in member order; moving it above
    // them would give it references to unbuilt objects.
    AppContext context_{store_, dialogs_, {}};
};

QTEST_MAIN(FaultsTest)
#include "tst_faults.moc"
