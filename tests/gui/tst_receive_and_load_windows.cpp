// The receive window and the load window, driven by their controls against
// the virtual caliper and scripted calipers on pseudo-terminals.
#include "AppContext.h"
#include "FullDisk.h"
#include "GuiTestSupport.h"
#include "SendProgram.h"
#include "TestSupport.h"
#include "dialogs/ScriptedDialogs.h"
#include "link/PseudoTerminal.h"
#include "sim/VirtualCaliperLine.h"
#include "app/AppPaths.h"
#include "app/Language.h"
#include "app/MemorySettingsStore.h"
#include "windows/EditorWindow.h"
#include "windows/ReceiveWindow.h"
#include "windows/ResultsDialog.h"
#include "widgets/StepsBox.h"
#include "windows/UploadDialog.h"

#include <QAction>
#include "windows/StandWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

// Bound for most waits below; a few pass 10000 directly.
constexpr int kWait = 5000;

// One run of the windows: settings in memory, scripted dialogs, a fresh
// user data folder, and no ports but the ones a test names.
struct Run {
    test::TempUserData dir;
    MemorySettingsStore store;
    ScriptedDialogs dialogs;
    // Built after store and dialogs, which come first in member order.
    AppContext context{store, dialogs, {}};

    // Set before any window reads the ports; the default empty value lists none, which gives COM1
    // to COM16 plus the virtual caliper.
    explicit Run(const QByteArray& ports = {}) { qputenv("CALIPROG_PORTS", ports); }
    // Each call writes plot.prg again and returns its path.
    QString program(const QByteArray& bytes)
    {
        const QString path = dir.file("plot.prg");
        test::WriteAll(path, bytes);
        return path;
    }
    QStringList archived() const
    {
        // File names only, sorted by name, so index 0 is stable when there is one file.
        return QDir(AppPaths::TransfersDir()).entryList(QDir::Files, QDir::Name);
    }
};

// Ticks one output box and unticks the others.
void OnlyOutput(ReceiveWindow& window, int storingType)
{
    for (int type : {kStoreTxt, kStoreXls, kStoreRaw, kStoreCsv})
        window.outputBox(type)->setChecked(type == storingType);
}

// Declared ahead because StartReceiving uses it before its definition.
void Click(QPushButton* button);

// Starts the window's receive on the pseudo-terminal and waits until the
// port is open.
bool StartReceiving(Run& run, ReceiveWindow& window, PseudoTerminal& pty)
{
    // The port goes into the settings before the click, since the receive opens the port the
    // settings name.
    run.context.settings.port = pty.slavePath();
    Click(window.receiveButton());
    // False after 10 s without the PC side opening the terminal; callers wrap this in QVERIFY.
    return QTest::qWaitFor([&] { return pty.isPcAttached(); }, 10000);
}

void Click(QPushButton* button)
{
    // A failed check here returns from this helper only; QTest still records the failure.
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList Items(QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// chunkBytes 0 leaves that option at its default; cleanup resets every option afterwards.
void FastVirtualCaliper(int chunkBytes = 0)
{
    VirtualCaliperOptions options;
    options.transferDelayMs = 50;
    options.treesPerLot = 3;
    options.chunkBytes = chunkBytes;
    options.gapMs = 20;
    SharedVirtualCaliper().setOptions(options);
}

}  // namespace

class ReceiveAndLoadWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallVirtualCaliper(); }

    // Language, caliper options and loaded program are reset so a failed test leaves nothing to
    // the next.
    void cleanup()
    {
        SetLanguageBase(kEnglish);
        SharedVirtualCaliper().setOptions({});
        SharedVirtualCaliper().setProgram({});
    }

    void receiveWindowPortList()
    {
        // Entries are split at ';' and fields at '|'; COM4, with a Prolific description, is the
        // one listed as a caliper cable.
        Run run("COM3;COM4|\\Device\\ProlificSerial0|Prolific USB-to-Serial Comm Port (COM4)");
        run.context.settings.port = "3";
        ReceiveWindow window(run.context);
        QCOMPARE(Items(window.portList()),
                 (QStringList{"COM3 - Serial port", "COM4 - Velkor", "Virtual caliper"}));
        // With the setting "3", the window selects the COM4 entry and rewrites the setting to "4".
        QCOMPARE(window.portList()->currentIndex(), 1);
        QCOMPARE(run.context.settings.port, QString("4"));
        window.portList()->setCurrentIndex(0);
        QCOMPARE(run.context.settings.port, QString("3"));
        window.portList()->setCurrentIndex(2);
        QCOMPARE(run.context.settings.port, QString("virtual"));
        window.reject();
        // Rejecting the window writes the chosen port to the store.
        QCOMPARE(run.store.get("port"), QString("virtual"));
    }

    void receiveFromTheVirtualCaliper()
    {
        // Text and workbook ticked: two save dialogs in that order, the second
        // proposing the name chosen in the first; status and bar as they go.
        Run run;
        FastVirtualCaliper(20);
        run.context.settings.storingtype = 11;
        ReceiveWindow window(run.context);
        window.setOpenWorkbooks(false);
        window.show();
        window.portList()->setCurrentIndex(window.portList()->count() - 1);
        // Answers are taken in order: the text file first, then the workbook.
        run.dialogs.fileAnswers << run.dir.file("stand.txt") << run.dir.file("stand.xlsx");
        QList<int> bars;
        // Records every progress value, so both its start and its end can be checked.
        connect(window.progressBar(), &QProgressBar::valueChanged, this, [&](int v) { bars << v; });
        bool resultsShown = false;
        test::WhenModal<ResultsDialog>([&](ResultsDialog* w) {
            resultsShown = true;
            // The status is empty while the results dialog is up.
            QCOMPARE(window.statusLabel()->text(), QString());
            QVERIFY(w->standButton()->isVisible());  // the stand of what was received
            w->reject();
        });

        // Nothing received yet, so there is no stand to show.
        QVERIFY(!window.standButton()->isEnabled());
        Click(window.receiveButton());
        QCOMPARE(window.statusLabel()->text(), QString("Waiting ..."));
        // While a receive runs only Cancel is enabled; Receive and Close stay off until it ends.
        QVERIFY(!window.receiveButton()->isEnabled() && !window.closeButton()->isEnabled());
        QVERIFY(window.cancelButton()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel()->text(), QString("Receiving"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel()->text(), QString("Transfer ready"), kWait);

        QVERIFY(resultsShown);
        QVERIFY(window.receiveButton()->isEnabled() && !window.cancelButton()->isEnabled());
        QVERIFY(bars.size() > 4);
        // The bar climbs from 1 in steps of one and ends with 95 then 100.
        QCOMPARE(bars.mid(0, 3), (QList<int>{1, 2, 3}));
        QCOMPARE(bars.mid(bars.size() - 2), (QList<int>{95, 100}));
        const auto requests = run.dialogs.requests;
        QCOMPARE(requests.size(), 2);
        // Before a name is chosen: the program's own, from the transfer.
        QCOMPARE(requests[0].proposedName, QString("SAMPLE.TXT"));
        // The workbook proposal carries the name chosen for the text file, with the workbook
        // extension.
        QCOMPARE(requests[1].proposedName, QString("stand.xlsx"));
        QVERIFY(QFileInfo(run.dir.file("stand.txt")).size() > 0);
        QVERIFY(QFileInfo(run.dir.file("stand.xlsx")).size() > 0);
        QCOMPARE(run.archived().size(), 1);  // kept once, before the saving

        // What was just saved can be looked at as a stand, named as it is kept.
        Click(window.standButton());
        // The stand window is a child of the receive window, so it can be found there.
        StandWindow* stand = window.findChild<StandWindow*>();
        QVERIFY(stand);
        QVERIFY(stand->windowTitle().endsWith(run.archived().first()));
        QCOMPARE(stand->fields().diameter, 2);
        stand->close();
    }

    void untickingEveryBoxWhileReceivingSavesNothing()
    {
        Run run;
        FastVirtualCaliper(16);
        run.context.settings.storingtype = 1;
        ReceiveWindow window(run.context);
        window.show();
        run.context.settings.port = "virtual";
        Click(window.receiveButton());
        QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel()->text(), QString("Receiving"), kWait);
        // Unticking the only output mid-receive leaves nothing to save, so no file dialog is asked
        // for.
        window.outputBox(kStoreTxt)->setChecked(false);
        QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel()->text(), QString("Transfer ready"), kWait);
        QVERIFY(run.dialogs.requests.isEmpty());
        QCOMPARE(run.archived().size(), 1);
        // The kept copy of a whole transfer starts with transfer-.
        QVERIFY(run.archived()[0].startsWith("transfer-"));
    }

    // A receive that ends without its end byte, the last record cut in the
    // middle (the caliper sent 244, the "2" came): how much came and where
    // it is kept is said, and its whole records are offered for saving.
    void receiveBrokenOff_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("saveWhatCame");
        QTest::newRow("Cancel") << "cancel" << false;
        QTest::newRow("Cancel, saved") << "cancel" << true;
        QTest::newRow("Escape, saved") << "escape" << true;
        QTest::newRow("window closed, saved") << "close" << true;
        QTest::newRow("cable pulled") << "pull" << false;
        QTest::newRow("cable pulled, saved") << "pull" << true;
    }
    void receiveBrokenOff()
    {
        QFETCH(QString, how);
        QFETCH(bool, saveWhatCame);
        // 16 bytes of two whole records; the cut record adds 7 more, so 23 bytes are sent, the
        // count each message below states.
        const QByteArray whole = "V,2.5.1\r\nH,0,1\r\n";
        const QByteArray sent = whole + "D,0,0,2";
        Run run;
        PseudoTerminal pty;
        QVERIFY(pty.open(false));
        ReceiveWindow window(run.context);
        window.show();
        OnlyOutput(window, kStoreRaw);
        QVERIFY(StartReceiving(run, window, pty));
        pty.write(sent);
        // Waits until all 23 bytes are in before breaking off.
        QTRY_COMPARE_WITH_TIMEOUT(window.session().receivedBytes().size(), sent.size(), kWait);
        // Escape first asks whether to stop; its Yes is queued ahead of the answer to the offer.
        if (how == "escape")
            run.dialogs.messageAnswers << QMessageBox::Yes;
        run.dialogs.messageAnswers << (saveWhatCame ? QMessageBox::Yes : QMessageBox::No);
        run.dialogs.fileAnswers << run.dir.file("part.raw");
        if (how == "pull")
            pty.closeMaster();
        else if (how == "cancel")
            Click(window.cancelButton());
        else if (how == "escape")
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            window.close();
        // With Escape, the offer is the second message; otherwise it is the first.
        const int asked = how == "escape" ? 1 : 0;
        QTRY_COMPARE_WITH_TIMEOUT(run.dialogs.messages().size(), asked + 1, kWait);
        if (asked)
            QCOMPARE(run.dialogs.messages()[0].text, Tx(TextId::StopReceiving));
        const auto offer = run.dialogs.messages()[asked];
        // value(0) gives an empty name if nothing was kept, so the checks below fail instead of
        // crashing.
        const QString kept = QDir(AppPaths::TransfersDir()).filePath(run.archived().value(0));
        // A pulled cable names the port; a stop names the kept file.
        const QString expected = how == "pull"
            ? QString("The connection to the caliper on %1 broke off after 23 bytes: ").arg(pty.slavePath())
            : QString("The receive was stopped after 23 bytes. What arrived is kept in %1. ")
                  .arg(QDir::toNativeSeparators(kept));
        QVERIFY2(offer.text.startsWith(expected), qPrintable(offer.text));
        QVERIFY2(offer.text.contains(QDir::toNativeSeparators(kept)), qPrintable(offer.text));
        QVERIFY2(offer.text.endsWith("\n\nThe last record was cut in the middle and is left out of the outputs; "
                                     "whole records: 2."),
                 qPrintable(offer.text));
        QCOMPARE(offer.icon, how == "pull" ? MessageIcon::Critical : MessageIcon::Question);
        const QString stopped = how == "pull" ? "Transfer error" : "Canceled";
        // Saving what came changes the status to the cut-off text; otherwise it reads Canceled, or
        // Transfer error for a pulled cable.
        QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel()->text(),
                                  saveWhatCame ? QString("Transfer cut off; whole records: 2") : stopped, kWait);
        QCOMPARE(QFile::exists(run.dir.file("part.raw")), saveWhatCame);
        if (saveWhatCame) {
            // Never proposed as the whole transfer; the cut record left out.
            QCOMPARE(run.dialogs.requests.last().proposedName,
                     "transfer-" + QDate::currentDate().toString("yyyyMMdd") + "-partial.RAW");
            // Only the 16 bytes of whole records are saved.
            QCOMPARE(test::ReadAll(run.dir.file("part.raw")), whole);
        }
        QVERIFY(!pty.isPcAttached());
        QVERIFY(window.receiveButton()->isEnabled() && window.closeButton()->isEnabled());
        QVERIFY(!window.cancelButton()->isEnabled());
        QCOMPARE(window.isVisible(), how != "close");
        // Closing the window writes exactly these two settings, in this order.
        if (how == "close")
            QCOMPARE(run.store.writtenNames(), (QStringList{"port", "storingtype"}));
        // Every byte that came, the cut record too.
        QCOMPARE(run.archived().size(), 1);
        QVERIFY(run.archived()[0].startsWith("partial-"));
        // The kept copy holds all 23 bytes, the cut record included.
        QCOMPARE(test::ReadAll(kept), sent);
    }

    // Escape while receiving asks first: No, and the transfer comes whole.
    void escapeAsksBeforeItStops()
    {
        Run run;
        PseudoTerminal pty;
        QVERIFY(pty.open(false));
        ReceiveWindow window(run.context);
        window.show();
        OnlyOutput(window, kStoreRaw);
        QVERIFY(StartReceiving(run, window, pty));
        // A record is left open, so the receive is mid-transfer when Escape comes.
        pty.write("V,2.5.1\r\nD,0,0,2");
        QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel()->text(), QString("Receiving"), kWait);
        run.dialogs.messageAnswers << QMessageBox::No;
        run.dialogs.fileAnswers << run.dir.file("whole.raw");
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(run.dialogs.messages().size(), 1);
        QCOMPARE(run.dialogs.messages()[0].icon, MessageIcon::Question);
        // No keeps the window open and the port attached.
        QVERIFY(window.isVisible() && pty.isPcAttached());
        // Completes the record as 244 and sends the end byte; the saved raw file leaves the end
        // byte out.
        pty.write("44\r\n\x13");
        QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel()->text(), QString("Transfer ready"), kWait);
        QCOMPARE(test::ReadAll(run.dir.file("whole.raw")), QByteArray("V,2.5.1\r\nD,0,0,244\r\n"));
        // No second message once the transfer ends normally.
        QCOMPARE(run.dialogs.messages().size(), 1);
    }

    // What the window tells of a whole transfer beside the saving: bytes
    // after the end byte (after the save), a start without the V record
    // (before it). Either way the transfer is saved as it came.
    void toldWithAWholeTransfer_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("beforeTheSave");
        QTest::newRow("a second transfer after the end byte")
            << QByteArray("V,2.5.1\r\nH,0,1\r\n\x13V,2.5.1\r\nH,0,") << QByteArray("V,2.5.1\r\nH,0,1\r\n")
            << "11 bytes came after the end of the transfer" << false;
        QTest::newRow("no V record first") << QByteArray("H,0,2\r\nD,0,0,7\r\n\x13")
                                           << QByteArray("H,0,2\r\nD,0,0,7\r\n")
                                           << "The transfer does not begin with its version record (V)" << true;
    }
    void toldWithAWholeTransfer()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, saved);
        QFETCH(QString, told);
        QFETCH(bool, beforeTheSave);
        Run run;
        PseudoTerminal pty;
        QVERIFY(pty.open(false));
        ReceiveWindow window(run.context);
        window.show();
        OnlyOutput(window, kStoreRaw);
        run.dialogs.fileAnswers << run.dir.file("t.raw");
        QVERIFY(StartReceiving(run, window, pty));
        pty.write(sent);
        QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel()->text(), QString("Transfer ready"), kWait);
        const auto requests = run.dialogs.requests;
        QCOMPARE(requests.size(), 2);
        // Told before the save, the message is the first request; after it, the message follows
        // the file request.
        const auto& message = requests[beforeTheSave ? 0 : 1];
        QCOMPARE(message.kind, ScriptedDialogs::Kind::Message);
        QVERIFY2(message.text.startsWith(told), qPrintable(message.text));
        if (!beforeTheSave)  // and where every byte is
            QVERIFY(message.text.endsWith(
                QString("Every byte received is kept in %1.")
                    .arg(QDir::toNativeSeparators(QDir(AppPaths::TransfersDir()).filePath(run.archived()[0])))));
        // Either way the saved file holds the transfer without its end byte or what came after it.
        QCOMPARE(test::ReadAll(run.dir.file("t.raw")), saved);
    }

    // What came while no receive listened (the rest of a transfer sent
    // before Receive was pressed) is not taken for the next transfer.
    void receiveStartsWithAnEmptyPort()
    {
        Run run;
        PseudoTerminal pty;
        QVERIFY(pty.open(true));
        // Stray bytes of an earlier transfer, with its end byte, are sent before any receive is
        // listening.
        pty.write("H,0,9\r\nD,0,0,9\r\n\x13");
        QTest::qWait(100);
        ReceiveWindow window(run.context);
        window.show();
        OnlyOutput(window, kStoreRaw);
        run.dialogs.fileAnswers << run.dir.file("t.raw");
        run.context.settings.port = pty.slavePath();
        Click(window.receiveButton());
        // After 300 ms the status is still Waiting, so the stray bytes were not taken as a
        // transfer.
        QTest::qWait(300);
        QCOMPARE(window.statusLabel()->text(), QString("Waiting ..."));
        pty.write("V,2.5.1\r\nH,0,1\r\n\x13");
        QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel()->text(), QString("Transfer ready"), kWait);
        // Only the transfer sent after Receive is saved, and no message warns of a missing V
        // record.
        QCOMPARE(test::ReadAll(run.dir.file("t.raw")), QByteArray("V,2.5.1\r\nH,0,1\r\n"));
        QCOMPARE(run.dialogs.messages().size(), 0);
    }

    // One pipeline: a receive through the window and one through the command
    // line keep the same bytes, the end mark and what followed it included,
    // and write the same raw output.
    void windowAndCommandLineKeepTheSameBytes()
    {
        // The CR LF after the end byte checks that what followed the end is kept too.
        const QByteArray bytes = "V,2.5.1\r\nT,Stand,0\r\nH,0,A1\r\n\x13\r\n";
        Run run;
        PseudoTerminal pty;
        QVERIFY(pty.open(false));
        ReceiveWindow window(run.context);
        window.setOpenWorkbooks(false);
        window.show();
        OnlyOutput(window, kStoreRaw);
        run.dialogs.fileAnswers << run.dir.file("window.raw");
        QVERIFY(StartReceiving(run, window, pty));
        pty.write(bytes);
        QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel()->text(), QString("Transfer ready"), kWait);
        QCOMPARE(run.archived().size(), 1);
        const QByteArray windowKept = test::ReadAll(QDir(AppPaths::TransfersDir()).filePath(run.archived()[0]));

        QTemporaryDir home;
        PseudoTerminal line;
        QVERIFY(line.open(false));
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The command line gets its own data and config folders, so its archive does not mix with
        // the window's.
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        cli.setProcessEnvironment(env);
        cli.start(QCoreApplication::applicationDirPath() + "/caliprog-cli",
                  {"receive", "--port", line.slavePath(), "--raw", home.filePath("cli.raw"), "--timeout", "20"});
        QVERIFY(cli.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(line.isPcAttached(), kWait);
        line.write(bytes);
        QVERIFY(cli.waitForFinished(kWait));
        QCOMPARE(cli.exitCode(), 0);
        // The archive path is read from standard error: the text after "kept in " up to the end of
        // that line.
        const QString kept = QString::fromLocal8Bit(cli.readAllStandardError()).section("kept in ", 1).section('\n', 0, 0);
        QCOMPARE(test::ReadAll(kept), windowKept);
        // The kept bytes are exactly those sent, end byte and trailing CR LF included.
        QCOMPARE(windowKept, bytes);
        QCOMPARE(test::ReadAll(home.filePath("cli.raw")), test::ReadAll(run.dir.file("window.raw")));
    }

    // A transfer with nothing from the caliper in it: said, nothing saved,
    // the bytes kept all the same.
    void transferWithoutRecordsSavesNothing()
    {
        Run run;
        PseudoTerminal pty;
        QVERIFY(pty.open(false));
        ReceiveWindow window(run.context);
        window.show();
        QVERIFY(StartReceiving(run, window, pty));
        pty.write("\r\n\x13");
        QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel()->text(), QString("Transfer ready"), kWait);
        // One request only, a message: no save dialog is offered for a transfer without records.
        QCOMPARE(run.dialogs.requests.size(), 1);
        QCOMPARE(run.dialogs.requests[0].kind, ScriptedDialogs::Kind::Message);
        QCOMPARE(run.dialogs.requests[0].text, Tx(389));
        QCOMPARE(run.archived().size(), 1);
        // The archive still holds all three bytes.
        QCOMPARE(test::ReadAll(QDir(AppPaths::TransfersDir()).filePath(run.archived()[0])), QByteArray("\r\n\x13"));
    }

    // The archive cannot be written: told at once, and the transfer is
    // offered again until it is saved somewhere.
    void transferNotKeptIsOfferedAgain()
    {
        Run run;
        // A plain file named transfers where the transfers folder would be, so nothing can be
        // kept.
        test::WriteAll(run.dir.file("transfers"), "a file where the folder should be");
        PseudoTerminal pty;
        QVERIFY(pty.open(false));
        ReceiveWindow window(run.context);
        window.setOpenWorkbooks(false);
        window.show();
        OnlyOutput(window, kStoreRaw);
        // Ok answers the not-kept message; Yes takes up the second offer of the transfer.
        run.dialogs.messageAnswers << QMessageBox::Ok << QMessageBox::Yes;
        // The empty answer cancels the first save dialog; the transfer is then offered again and
        // saved as second.raw.
        run.dialogs.fileAnswers << QString() << run.dir.file("second.raw");
        QVERIFY(StartReceiving(run, window, pty));
        pty.write("V,2.5.1\r\nH,0,1\r\n\x13");
        QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel()->text(), QString("Transfer ready"), kWait);
        const auto messages = run.dialogs.messages();
        QCOMPARE(messages.size(), 2);
        QVERIFY(messages[0].text.startsWith("The transfer could not be kept in "));
        QCOMPARE(messages[1].text, Tx(396));
        QCOMPARE(test::ReadAll(run.dir.file("second.raw")), QByteArray("V,2.5.1\r\nH,0,1\r\n"));
    }

    // The transfers folder fills up mid-receive: said as such, with the
    // folder; no cut file is left beside the kept transfers, and the whole
    // transfer goes to the outputs.
    void archiveOnAFullDisk()
    {
        Run run;
        PseudoTerminal pty;
        QVERIFY(pty.open(false));
        ReceiveWindow window(run.context);
        window.setOpenWorkbooks(false);
        window.show();
        OnlyOutput(window, kStoreRaw);
        run.dialogs.fileAnswers << run.dir.file("t.raw");
        QVERIFY(StartReceiving(run, window, pty));
        {
            // An 8-byte limit during the first records; it lifts once the message has come, before
            // the rest is sent.
            test::FullDisk full(8);
            pty.write("V,2.5.1\r\nH,0,1\r\n");
            QTRY_COMPARE_WITH_TIMEOUT(run.dialogs.messages().size(), 1, kWait);
        }
        QCOMPARE(run.dialogs.messages()[0].text,
                 Tx(TextId::TransferNotKept)
                     .arg(QDir::toNativeSeparators(AppPaths::TransfersDir()), Tx(TextId::DiskFullReason)));
        // No cut archive file is left behind.
        QVERIFY(run.archived().isEmpty());
        pty.write("D,0,0,5\r\n\x13");
        QTRY_COMPARE_WITH_TIMEOUT(window.statusLabel()->text(), QString("Transfer ready"), kWait);
        // The output still holds the whole transfer, the bytes sent while the disk was full
        // included.
        QCOMPARE(test::ReadAll(run.dir.file("t.raw")), QByteArray("V,2.5.1\r\nH,0,1\r\nD,0,0,5\r\n"));
        // The archive is not taken up again after the limit lifts.
        QVERIFY(run.archived().isEmpty());
    }

    // The load window may choose another port: the receive window follows.
    void portListFollowsTheLoadWindow()
    {
        Run run;
        const QString path = run.program("N,1\r\n");
        ReceiveWindow window(run.context);
        // The load step is replaced by one that only sets the port, so the test sees whether the
        // list follows the setting afterwards.
        window.setSendProgram([&] { run.context.settings.port = "virtual"; });
        window.show();
        window.portList()->setCurrentIndex(0);
        QVERIFY(window.portList()->currentText() != "Virtual caliper");
        window.sendProgramAction()->trigger();
        QCOMPARE(window.portList()->currentText(), QString("Virtual caliper"));
    }

    // Both windows read the ports again when the list opens: a cable plugged
    // in later is listed, the chosen port stays while it is there, and an
    // unplugged one gives way to the cable.
    void portListReadAgainWhenOpened()
    {
        const auto check = [](Run& run, QComboBox* list) {
            // With no ports named, the list holds COM1 to COM16 plus the virtual caliper: 17
            // entries.
            QCOMPARE(list->count(), 17);  // no ports: COM1 to COM16
            QCOMPARE(list->currentText(), QString("COM3"));

            qputenv("CALIPROG_PORTS", "COM3;COM4|\\Device\\Serial1|Prolific USB-to-Serial Comm Port");
            // Opening the list reads the ports again from the variable just set.
            list->showPopup();
            list->hidePopup();
            QCOMPARE(Items(list), (QStringList{"COM3 - Serial port", "COM4 - Velkor", "Virtual caliper"}));
            // COM3 is still there, so it stays chosen, now shown with its description.
            QCOMPARE(list->currentText(), QString("COM3 - Serial port"));
            QCOMPARE(run.context.settings.port, QString("3"));

            // COM3 is gone: the choice falls to the cable on COM4 at index 0, and the setting
            // follows.
            qputenv("CALIPROG_PORTS", "COM4|\\Device\\Serial1|Prolific USB-to-Serial Comm Port");
            list->showPopup();
            list->hidePopup();
            QCOMPARE(Items(list), (QStringList{"COM4 - Velkor", "Virtual caliper"}));
            QCOMPARE(list->currentIndex(), 0);
            QCOMPARE(run.context.settings.port, QString("4"));
        };
        {
            Run run;
            run.context.settings.port = "3";
            ReceiveWindow window(run.context);
            window.show();
            check(run, window.portList());
        }
        {
            Run run;
            run.context.settings.port = "3";
            UploadDialog window(run.context);
            window.show();
            check(run, window.portList());
        }
    }

    void receiveFromAPortThatDoesNotOpen()
    {
        Run run;
        ReceiveWindow window(run.context);
        window.show();
        run.context.settings.port = "/dev/no-such-caliper-port";
        Click(window.receiveButton());
        QCOMPARE(run.dialogs.messages().size(), 1);
        const QStringList lines = run.dialogs.messages()[0].text.split('\n');
        // Two lines: the fixed text, then the port with the system's reason.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], Tx(145));
        QVERIFY(lines[1].startsWith("/dev/no-such-caliper-port: "));  // the port and the system's reason
        // "/dev/no-such-caliper-port: " is 27 characters, so anything longer means a reason
        // follows.
        QVERIFY(lines[1].size() > 27);
        QCOMPARE(run.dialogs.messages()[0].icon, MessageIcon::Critical);
        // The status falls back to Idle and the buttons to their state before the click.
        QCOMPARE(window.statusLabel()->text(), QString("Idle"));
        QVERIFY(window.receiveButton()->isEnabled() && !window.cancelButton()->isEnabled());
    }

    void sendMenuOpensTheLoadWindow()
    {
        // From the receive window opened at start, through the main window's send.
        Run run;
        const QString path = run.program("N,1\r\n");
        EditorWindow main(run.context);
        bool loadShown = false;
        // The load window's handler is registered only inside the receive window's, so it waits
        // for the load window opened from there.
        test::WhenModal<ReceiveWindow>([&](ReceiveWindow* receive) {
            test::WhenModal<UploadDialog>([&](UploadDialog* load) {
                loadShown = true;
                QCOMPARE(load->programPathBox()->text(), path);
                QCOMPARE(load->parentWidget(), receive);
                load->reject();
                receive->reject();
            });
            // Queued before the trigger, since the send first asks for the program file.
            run.dialogs.fileAnswers << path;
            receive->sendProgramAction()->trigger();
        });
        main.load();
        QVERIFY(loadShown);
        const auto opens = run.dialogs.requests;
        QCOMPARE(opens[0].kind, ScriptedDialogs::Kind::OpenFile);
        QCOMPARE(opens[0].filter, QString("Caliper file (*.prg *.PRG)"));
    }

    void noFileChosenOpensNoWindow()
    {
        Run run;
        bool loadShown = false;
        test::WhenModal<UploadDialog>([&](UploadDialog* w) {
            loadShown = true;
            w->reject();
        }, 20);
        // With no answer queued the file dialog gives an empty path, and the send stops there.
        QVERIFY(AskProgramToSend(run.context, nullptr).isEmpty());
        SendProgramToCaliper(run.context, nullptr);
        // Leaves 300 ms for a window to appear before asserting none did.
        QTest::qWait(300);
        QVERIFY(!loadShown);
    }

    void loadWindowOpens()
    {
        Run run("ttyUSB0|\\Device\\Serial0|USB-Serial Controller (Prolific Technology Inc.)");
        SetLanguageBase(kGerman);
        UploadDialog window(run.context);
        QCOMPARE(window.windowTitle(), TxIn(kGerman, 128));
        QCOMPARE(window.loadButton()->text(), TxIn(kGerman, 130));
        QStringList steps;
        for (int id = 157; id <= 162; ++id)
            steps << TxIn(kGerman, id).trimmed();
        // Six steps, the last one joined with the following text.
        steps.last() += ' ' + TxIn(kGerman, 163).trimmed();  // one step over two texts
        QCOMPARE(window.instructions()->steps(), steps);
        QVERIFY(window.loadButton()->isEnabled() && window.closeButton()->isEnabled());
        QVERIFY(!window.cancelButton()->isEnabled());
        // The virtual caliper in the window's language; the setting stays `virtual`.
        QCOMPARE(Items(window.portList()), (QStringList{"ttyUSB0 - Velkor", TxIn(kGerman, TextId::VirtualCaliper)}));
        QCOMPARE(run.context.settings.port, QString("ttyUSB0"));
        // The window opens at the top-left of the primary screen's available area.
        QCOMPARE(window.pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
        window.portList()->setCurrentIndex(1);
        Click(window.closeButton());
        // Closing writes only the port.
        QCOMPARE(run.store.writtenNames(), QStringList{"port"});
        QCOMPARE(run.store.get("port"), QString("virtual"));
    }

    void loadIntoTheVirtualCaliper()
    {
        Run run;
        FastVirtualCaliper();
        UploadDialog window(run.context);
        window.setProgramPath(run.program("V,2.5,X,,0,,1,0000,\r\nN,1\r\n"));
        window.show();
        window.portList()->setCurrentIndex(window.portList()->count() - 1);
        Click(window.loadButton());
        QVERIFY(!window.loadButton()->isEnabled() && window.cancelButton()->isEnabled());
        // After a load the window closes itself and is accepted.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kWait);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(run.dialogs.messages().size(), 1);
        QCOMPARE(run.dialogs.messages()[0].text, QString("Program is loaded"));
        QCOMPARE(run.dialogs.messages()[0].icon, MessageIcon::None);
        // The caliper holds the program's lines without their CR LF.
        QCOMPARE(SharedVirtualCaliper().program(), (QList<QByteArray>{"V,2.5,X,,0,,1,0000,", "N,1"}));
        QCOMPARE(run.store.get("port"), QString("virtual"));
    }

    void loadThatEndsWithAMessage_data()
    {
        QTest::addColumn<QByteArray>("file");  // "-": a path to no file
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("text");
        QTest::addColumn<MessageIcon>("icon");
        QTest::addColumn<bool>("closes");
        // Only the empty file closes the window; after the other two it stays open for another
        // try.
        QTest::newRow("empty file") << QByteArray() << "virtual" << 148 << MessageIcon::Critical << true;
        QTest::newRow("missing file") << QByteArray("-") << "virtual" << 175 << MessageIcon::Critical << false;
        QTest::newRow("port that does not open")
            << QByteArray("N,1\r\n") << "/dev/no-such-caliper-port" << 145 << MessageIcon::Critical << false;
    }
    void loadThatEndsWithAMessage()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, port);
        QFETCH(int, text);
        QFETCH(MessageIcon, icon);
        QFETCH(bool, closes);
        Run run;
        UploadDialog window(run.context);
        // The "-" row points at a file that does not exist.
        window.setProgramPath(file == "-" ? run.dir.file("gone.prg") : run.program(file));
        window.show();
        run.context.settings.port = port;
        Click(window.loadButton());
        QCOMPARE(run.dialogs.messages().size(), 1);
        QVERIFY(run.dialogs.messages()[0].text.startsWith(Tx(text)));
        QCOMPARE(run.dialogs.messages()[0].icon, icon);
        QCOMPARE(window.isVisible(), !closes);
        QVERIFY(window.loadButton()->isEnabled() && !window.cancelButton()->isEnabled());
    }

    void loadTimeOutThenCancelWhileWaiting()
    {
        Run run;
        PseudoTerminal pty;
        QVERIFY(pty.open(false));
        UploadDialog window(run.context);
        window.session().setTiming({20, 300});
        window.setProgramPath(run.program("N,1\r\n"));
        window.show();
        run.context.settings.port = pty.slavePath();

        Click(window.loadButton());
        // The upload starts with a CR.
        QCOMPARE(pty.readUntil("\r", kWait), QByteArray("\r"));
        pty.write("\r\n-");
        QVERIFY(pty.readUntil("\x13", kWait).endsWith("STSUM188\x11\x13"));
        QTRY_COMPARE_WITH_TIMEOUT(run.dialogs.messages().size(), 1, kWait);
        QCOMPARE(run.dialogs.messages()[0].text, QString("Error on transferfile"));
        QCOMPARE(run.dialogs.messages()[0].icon, MessageIcon::None);
        QVERIFY(window.isVisible());
        QVERIFY(window.loadButton()->isEnabled() && !window.cancelButton()->isEnabled());
        // After the error the port is let go.
        QTRY_VERIFY_WITH_TIMEOUT(!pty.isPcAttached(), kWait);

        Click(window.loadButton());
        QCOMPARE(pty.readUntil("\r", kWait), QByteArray("\r"));
        // Cancel while waiting frees the port at once and adds no message.
        Click(window.cancelButton());
        QVERIFY(window.loadButton()->isEnabled() && !window.cancelButton()->isEnabled());
        QVERIFY(!pty.isPcAttached());
        QCOMPARE(run.dialogs.messages().size(), 1);
        QVERIFY(window.isVisible());
    }

    // The receive window waits on the port the load window then tries: the
    // message names the workbench's own receive, not other programs.
    void loadOnThePortTheReceiveHolds()
    {
        Run run;
        PseudoTerminal pty;
        QVERIFY(pty.open(false));
        ReceiveWindow receive(run.context);
        receive.show();
        OnlyOutput(receive, kStoreRaw);
        run.context.settings.port = pty.slavePath();
        Click(receive.receiveButton());
        // The receive now holds the terminal.
        QTRY_VERIFY_WITH_TIMEOUT(pty.isPcAttached(), kWait);

        UploadDialog window(run.context);
        window.setProgramPath(run.program("N,1\r\n"));
        window.show();
        run.context.settings.port = pty.slavePath();
        Click(window.loadButton());
        QCOMPARE(run.dialogs.messages().size(), 1);
        // The message names the port as listed in the load window.
        QCOMPARE(run.dialogs.messages()[0].text, Tx(TextId::PortHeldByReceive).arg(window.portList()->currentText()));
        QVERIFY(window.loadButton()->isEnabled());

        // Once the receive is cancelled, the port is the load window's.
        Click(receive.cancelButton());
        Click(window.loadButton());
        QCOMPARE(pty.readUntil("\r", kWait), QByteArray("\r"));
        Click(window.cancelButton());
        QCOMPARE(run.dialogs.messages().size(), 1);
    }

    void closingTheLoadWindowStopsTheUpload()
    {
        Run run;
        PseudoTerminal pty;
        QVERIFY(pty.open(false));
        UploadDialog window(run.context);
        window.setProgramPath(run.program("N,1\r\n"));
        window.show();
        run.context.settings.port = pty.slavePath();
        Click(window.loadButton());
        QCOMPARE(pty.readUntil("\r", kWait), QByteArray("\r"));
        // Closing the window mid-upload lets the port go and returns the session to Idle at once,
        // with only the port written and no message.
        window.close();
        QVERIFY(!pty.isPcAttached());
        QCOMPARE(window.session().state(), UploadSession::State::Idle);
        QCOMPARE(run.store.writtenNames(), QStringList{"port"});
        QVERIFY(run.dialogs.messages().isEmpty());
    }
};

QTEST_MAIN(ReceiveAndLoadWindowsTest)
#include "tst_receive_and_load_windows.moc"
