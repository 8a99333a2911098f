#include "FileFilters.h"
#include "AppContext.h"
#include "app/Language.h"
#include "GuiTestSupport.h"
#include "OffWindowThread.h"
#include "TestSupport.h"
#include "TransferSaver.h"
#include "dialogs/ScriptedDialogs.h"
#include "app/AppSettings.h"
#include "app/MemorySettingsStore.h"
#include "transfer/TransferConversion.h"
#include "windows/ResultsDialog.h"

#include <QClipboard>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <optional>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

QByteArray Example()
{
    return test::ReadAll(test::TestDataFile("transfer/example.trf"));
}

QStringList Kept(const test::TempUserData& user)
{
    return QDir(user.file("transfers")).entryList(QDir::Files);
}

}  // namespace

class TransferSaverTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        SetLanguageBase(kEnglish);
        dialogs.clear();
        dialogs.fileAnswers.clear();
        dialogs.afterSaveFile = nullptr;
        out.reset(new QTemporaryDir);
        user.reset();  // its end would undo the next one's folder
        user.reset(new test::TempUserData);
    }

    void textThenTabSeparatedCarriesTheName()
    {
        TransferSaver saver(context, nullptr);
        ReceivedTransfer example(Example(), LanguageBase());
        const QString txt = out->filePath("forest1.txt");
        const QString csv = out->filePath("forest1.CSV");
        dialogs.fileAnswers << txt << csv;

        QString caption;
        int shownRows = 0;
        test::WhenModal<ResultsDialog>([&](ResultsDialog* w) {
            caption = w->windowTitle();
            shownRows = w->gridView()->model()->rowCount();
            w->closeButton()->click();
        });
        QCOMPARE(saver.save(example, kStoreTxt), TransferSaver::Result::Saved);
        QCOMPARE(caption, QString("Results"));
        QCOMPARE(shownRows, 11);
        QVERIFY(QApplication::clipboard()->text().startsWith("VELKOR CALIPROG\t\t\t\r\n\t\t\t\r\nBatch\tStand\tFelled\t\r\n"));
        QCOMPARE(test::ReadAll(txt).size(), 11 * 50);
        QCOMPARE(saver.storingName(), QString("forest1"));

        QCOMPARE(saver.save(example, kStoreCsv), TransferSaver::Result::Saved);
        QCOMPARE(dialogs.requests.size(), 2);
        // Before a name is chosen: "transfer-" and the day, as the
        // example's V record names no program.
        QCOMPARE(dialogs.requests[0].proposedName,
                 "transfer-" + QDate::currentDate().toString("yyyyMMdd") + ".TXT");
        QCOMPARE(dialogs.requests[0].title, QString("Text File (*.TXT)"));
        QVERIFY(dialogs.requests[0].filter.contains("*.txt"));
        QCOMPARE(dialogs.requests[1].proposedName, QString("forest1.CSV"));
        QCOMPARE(dialogs.requests[1].filter, QString("Text file TAB-delimiter (*.CSV *.csv)"));
        test::LanguageGuard russian(kRussian);  // the dialogs' file types are named in the language
        QCOMPARE(OutputFileFilter(kStoreCsv), QString::fromUtf8("Текстовый файл с разделителем TAB (*.CSV *.csv)"));
        QCOMPARE(ProgramFileFilter(), QString::fromUtf8("Файл мерной вилки (*.prg *.PRG)"));
        QVERIFY(test::ReadAll(csv).startsWith("VELKOR CALIPROG\t\t\t\t\t\t\r\nBatch\tStand"));

        // Keeping the transfer is the receive's; the working copy is gone.
        QVERIFY(Kept(*user).isEmpty());
        QVERIFY(!QFile::exists(user->file("input.dat")));
    }

    void rawAndWorkbookAndNames()
    {
        TransferSaver saver(context, nullptr);
        saver.setOpenWorkbooks(false);
        const QByteArray received = Example() + "\x84\x94";  // bytes the mapping would change
        ReceivedTransfer transfer(received, LanguageBase());
        dialogs.fileAnswers << out->filePath("a.b.raw") << out->filePath("forest") << out->filePath("forest.CSV")
                            << out->filePath(".xlsx") << out->filePath("forest.xlsx");
        QCOMPARE(saver.save(transfer, kStoreRaw), TransferSaver::Result::Saved);
        QCOMPARE(test::ReadAll(out->filePath("a.b.raw")), received);
        QCOMPARE(saver.storingName(), QString("a"));

        // A name without extension comes back to the dialog with it.
        QCOMPARE(saver.save(transfer, kStoreCsv), TransferSaver::Result::Saved);
        QCOMPARE(dialogs.requests[1].proposedName, QString("a.CSV"));
        QCOMPARE(dialogs.requests[2].proposedName, out->filePath("forest.CSV"));
        QVERIFY(QFile::exists(out->filePath("forest.CSV")));
        QVERIFY(!QFile::exists(out->filePath("forest")));
        QCOMPARE(saver.storingName(), QString("forest"));

        // A name without a stem comes back with the proposed one.
        QCOMPARE(saver.save(transfer, kStoreXls), TransferSaver::Result::Saved);
        QCOMPARE(dialogs.requests[3].proposedName, QString("forest.xlsx"));
        QVERIFY(dialogs.requests[3].filter.contains("*.xlsx"));
        QCOMPARE(dialogs.requests[3].title, QString("Excel File (*.XLSX)"));
        QCOMPARE(dialogs.requests[4].proposedName, out->filePath("forest.xlsx"));
        QVERIFY(test::ReadAll(out->filePath("forest.xlsx")).startsWith("PK"));
        QVERIFY(!QFile::exists(out->filePath(".xlsx")));

        // A dot in the name is no extension: it comes back with the type's.
        dialogs.clear();
        dialogs.fileAnswers << out->filePath("Kuvio 12.5") << out->filePath("Kuvio 12.5.RAW");
        QCOMPARE(saver.save(transfer, kStoreRaw), TransferSaver::Result::Saved);
        QCOMPARE(dialogs.requests[1].proposedName, out->filePath("Kuvio 12.5.RAW"));
        QVERIFY(QFile::exists(out->filePath("Kuvio 12.5.RAW")));
    }

    void transferErrorsShowTheirMessageAndSaveNothing()
    {
        TransferSaver saver(context, nullptr);
        QByteArray foreign = Example();
        foreign.replace("V,2.5.1", "V,2.4.1");
        ReceivedTransfer foreignTransfer(foreign, LanguageBase());
        QCOMPARE(saver.save(foreignTransfer, kStoreTxt), TransferSaver::Result::TransferFailed);
        QCOMPARE(saver.save(foreignTransfer, kStoreCsv), TransferSaver::Result::TransferFailed);
        QCOMPARE(dialogs.requests.size(), 1);  // the message once per receive, no save dialog
        QCOMPARE(dialogs.requests[0].kind, ScriptedDialogs::Kind::Message);
        QCOMPARE(dialogs.requests[0].icon, MessageIcon::Critical);
        QCOMPARE(dialogs.requests[0].text, QString("Caliper and Pc version not compatible!\nCal v.2.4\nPc v.2.5"));
        QCOMPARE(test::ReadAll(user->file("input.dat")), foreign);  // stays

        dialogs.clear();
        TransferSaver another(context, nullptr);
        ReceivedTransfer bad("V,2.5.1\r\nH,0" + QByteArray(",1").repeated(22) + "\r\n", LanguageBase());
        QCOMPARE(another.save(bad, kStoreXls), TransferSaver::Result::TransferFailed);
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests[0].icon, MessageIcon::Information);
        QCOMPARE(dialogs.requests[0].text, QString("Error on transferfile"));
        QVERIFY(QDir(out->path()).isEmpty());
    }

    void cancelAndFailedWritesKeepTheWorkingCopy()
    {
        TransferSaver saver(context, nullptr);
        ReceivedTransfer example(Example(), LanguageBase());
        saver.setStoringName("earlier");
        QCOMPARE(saver.save(example, kStoreCsv), TransferSaver::Result::Cancelled);
        QCOMPARE(saver.storingName(), QString("earlier"));
        QVERIFY(QFile::exists(user->file("input.dat")));

        dialogs.fileAnswers << out->filePath("no/such/folder/f.CSV");
        QCOMPARE(saver.save(example, kStoreCsv), TransferSaver::Result::WriteFailed);
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.messages()[0].text,
                 QDir::toNativeSeparators(out->filePath("no/such/folder/f.CSV")) + " was not saved: the folder "
                     + QDir::toNativeSeparators(out->filePath("no/such/folder")) + " does not exist.");
        QCOMPARE(dialogs.messages()[0].icon, MessageIcon::Critical);
        QVERIFY(QFile::exists(user->file("input.dat")));

        // A workbook that cannot be written is told as well.
        saver.setOpenWorkbooks(false);
        dialogs.fileAnswers << out->filePath("no/such/folder/f.xlsx");
        QCOMPARE(saver.save(example, kStoreXls), TransferSaver::Result::WriteFailed);
        QCOMPARE(dialogs.messages().size(), 2);
        QVERIFY(QFile::exists(user->file("input.dat")));
    }

    // A save that fails is said, and the dialog comes again for the same
    // output: it is never skipped unseen.
    void aFailedSaveIsAskedAgain()
    {
        TransferSaver saver(context, nullptr);
        ReceivedTransfer example(Example(), LanguageBase());
        dialogs.fileAnswers << out->filePath("no/such/folder/f.CSV") << out->filePath("f.CSV");
        QCOMPARE(saver.save(example, kStoreCsv), TransferSaver::Result::Saved);
        QCOMPARE(dialogs.messages().size(), 1);
        QCOMPARE(dialogs.requests.size(), 3);  // dialog, message, dialog
        QCOMPARE(dialogs.requests[2].kind, ScriptedDialogs::Kind::SaveFile);
        QVERIFY(QFile::exists(out->filePath("f.CSV")));
    }

    void failedTextFileShowsNoResults()
    {
        TransferSaver saver(context, nullptr);
        ReceivedTransfer example(Example(), LanguageBase());
        dialogs.fileAnswers << out->filePath("no/such/folder/f.txt");
        // Were the results window shown, exec() would wait here for ever.
        QCOMPARE(saver.save(example, kStoreTxt), TransferSaver::Result::WriteFailed);
    }

    // Cancel in the progress dialog: nothing saved, nothing said, the
    // earlier file as it was. The save waits for the held thread pool until
    // Cancel is clicked, so it cannot have ended before.
    void cancelInTheProgressDialogSavesNothing()
    {
        QWidget window;
        window.show();
        TransferSaver saver(context, &window);
        saver.setOpenWorkbooks(false);
        ReceivedTransfer example(Example(), LanguageBase());
        const QString path = out->filePath("stand.xlsx");
        test::WriteAll(path, "earlier");
        dialogs.fileAnswers << path;
        std::optional<test::HeldThreadPool> held;
        dialogs.afterSaveFile = [&] { held.emplace(SaveThreadPool()); };
        QString label;
        test::WhenModal<QProgressDialog>([&](QProgressDialog* progress) {
            label = progress->labelText();
            QTest::mouseClick(progress->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
            held->release();
        });
        QCOMPARE(saver.save(example, kStoreXls), TransferSaver::Result::Cancelled);
        QCOMPARE(label, QDir::toNativeSeparators(path));
        QVERIFY(dialogs.messages().isEmpty());
        QCOMPARE(dialogs.requests.size(), 1);  // not asked again
        QCOMPARE(test::ReadAll(path), QByteArray("earlier"));
        QCOMPARE(QDir(out->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"stand.xlsx"});
        QVERIFY(QFile::exists(user->file("input.dat")));  // kept, as on every cancel
    }

    // The save runs off the window thread: it waits for the held thread
    // pool, which only a timer of the window's event loop lets go, so it
    // can end only if that loop runs while the save lasts.
    void theWindowRunsWhileASaveLasts()
    {
        TransferSaver saver(context, nullptr);
        saver.setOpenWorkbooks(false);
        ReceivedTransfer example(Example(), LanguageBase());
        const QString path = out->filePath("stand.xlsx");
        dialogs.fileAnswers << path;
        QObject scope;  // no timer outlives the test
        std::optional<test::HeldThreadPool> held;
        bool timerRan = false;
        bool savedBeforeTimer = false;
        dialogs.afterSaveFile = [&] {
            held.emplace(SaveThreadPool());
            QTimer::singleShot(0, &scope, [&] {
                timerRan = true;
                savedBeforeTimer = QFile::exists(path);
                held->release();
            });
        };
        QCOMPARE(saver.save(example, kStoreXls), TransferSaver::Result::Saved);
        QVERIFY(timerRan);
        QVERIFY(!savedBeforeTimer);
        QVERIFY(test::ReadAll(path).startsWith("PK"));
        QVERIFY(dialogs.messages().isEmpty());
    }

private:
    std::unique_ptr<QTemporaryDir> out;
    std::unique_ptr<test::TempUserData> user;
    MemorySettingsStore store;
    test::HookedDialogs dialogs;
    AppContext context{store, dialogs, {}};
};

QTEST_MAIN(TransferSaverTest)
#include "tst_transfer_saver.moc"
