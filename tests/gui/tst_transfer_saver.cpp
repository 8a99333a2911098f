#include "AppContext.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "TransferSaver.h"
#include "dialogs/ScriptedDialogs.h"
#include "shell/AppSettings.h"
#include "shell/MemorySettingsStore.h"
#include "windows/frmTulokset.h"

#include <QClipboard>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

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
        out.reset(new QTemporaryDir);
        user.reset();  // its end would undo the next one's folder
        user.reset(new test::TempUserData);
    }

    void textThenTabSeparatedCarriesTheName()
    {
        TransferSaver saver(context, nullptr);
        const QString txt = out->filePath("forest1.txt");
        const QString csv = out->filePath("forest1.CSV");
        dialogs.fileAnswers << txt << csv;

        QString caption;
        int shownRows = 0;
        test::WhenModal<frmTulokset>([&](frmTulokset* w) {
            caption = w->windowTitle();
            shownRows = w->gridView()->model()->rowCount();
            w->closeButton()->click();
        });
        QCOMPARE(saver.save(Example(), kStoreTxt), TransferSaver::Result::Saved);
        QCOMPARE(caption, QString("Results"));
        QCOMPARE(shownRows, 11);
        QVERIFY(QApplication::clipboard()->text().startsWith("VELKOR CALIPROG\t\t\t\r\n\t\t\t\r\nBatch\tStand\tFelled\t\r\n"));
        QCOMPARE(test::ReadAll(txt).size(), 11 * 50);
        QCOMPARE(saver.storingName(), QString("forest1"));

        QCOMPARE(saver.save(Example(), kStoreCsv), TransferSaver::Result::Saved);
        QCOMPARE(dialogs.requests.size(), 2);
        QCOMPARE(dialogs.requests[0].proposedName, QString(".TXT"));
        QCOMPARE(dialogs.requests[0].title, QString("Text File (*.TXT)"));
        QVERIFY(dialogs.requests[0].filter.contains("*.txt"));
        QCOMPARE(dialogs.requests[1].proposedName, QString("forest1.CSV"));
        QVERIFY(dialogs.requests[1].filter.contains("*.CSV"));
        QVERIFY(test::ReadAll(csv).startsWith("VELKOR CALIPROG\t\t\t\t\t\t\r\nBatch\tStand"));

        // The transfer is kept once for the receive; the working copy is gone.
        QCOMPARE(Kept(*user).size(), 1);
        QCOMPARE(test::ReadAll(user->file("transfers/" + Kept(*user).first())), Example());
        QVERIFY(!QFile::exists(user->file("input.dat")));
    }

    void rawAndWorkbookAndNames()
    {
        TransferSaver saver(context, nullptr);
        saver.setOpenWorkbooks(false);
        QByteArray received = Example() + "\x84\x94";  // bytes the mapping would change
        dialogs.fileAnswers << out->filePath("a.b.raw") << out->filePath("forest") << out->filePath("x.xlsx");
        QCOMPARE(saver.save(received, kStoreRaw), TransferSaver::Result::Saved);
        QCOMPARE(test::ReadAll(out->filePath("a.b.raw")), received);
        QCOMPARE(saver.storingName(), QString("a"));

        QCOMPARE(saver.save(received, kStoreCsv), TransferSaver::Result::Saved);
        QCOMPARE(dialogs.requests[1].proposedName, QString("a.CSV"));
        QVERIFY(QFile::exists(out->filePath("forest")));  // written as named, no extension added
        QCOMPARE(saver.storingName(), QString("forest"));

        QCOMPARE(saver.save(received, kStoreXls), TransferSaver::Result::Saved);
        QCOMPARE(dialogs.requests[2].proposedName, QString("forest.xlsx"));
        QVERIFY(dialogs.requests[2].filter.contains("*.xlsx"));
        QCOMPARE(dialogs.requests[2].title, QString("Excel File (*.XLSX)"));
        QVERIFY(test::ReadAll(out->filePath("x.xlsx")).startsWith("PK"));
        QCOMPARE(Kept(*user).size(), 1);
    }

    void transferErrorsShowTheirMessageAndSaveNothing()
    {
        TransferSaver saver(context, nullptr);
        QByteArray foreign = Example();
        foreign.replace("V,2.5.1", "V,2.4.1");
        QCOMPARE(saver.save(foreign, kStoreTxt), TransferSaver::Result::TransferFailed);
        QCOMPARE(saver.save(foreign, kStoreCsv), TransferSaver::Result::TransferFailed);
        QCOMPARE(dialogs.requests.size(), 2);  // the message once per output, no save dialog
        QCOMPARE(dialogs.requests[0].kind, ScriptedDialogs::Kind::Message);
        QCOMPARE(dialogs.requests[0].icon, MessageIcon::Critical);
        QCOMPARE(dialogs.requests[0].text, QString("Caliper and Pc version not compatible!\nCal v.2.4\nPc v.2.5"));
        QCOMPARE(test::ReadAll(user->file("input.dat")), foreign);  // stays
        QCOMPARE(Kept(*user).size(), 1);

        dialogs.clear();
        QCOMPARE(saver.save("V,2.5.1\r\nH,0" + QByteArray(",1").repeated(22) + "\r\n", kStoreXls),
                 TransferSaver::Result::TransferFailed);
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests[0].icon, MessageIcon::Information);
        QCOMPARE(dialogs.requests[0].text, QString("Error on transferfile"));
        QCOMPARE(Kept(*user).size(), 2);
        QVERIFY(QDir(out->path()).isEmpty());
    }

    void cancelAndFailedWritesKeepTheWorkingCopy()
    {
        TransferSaver saver(context, nullptr);
        saver.setStoringName("earlier");
        QCOMPARE(saver.save(Example(), kStoreCsv), TransferSaver::Result::Cancelled);
        QCOMPARE(saver.storingName(), QString("earlier"));
        QVERIFY(QFile::exists(user->file("input.dat")));

        dialogs.fileAnswers << out->filePath("no/such/folder/f.CSV");
        QCOMPARE(saver.save(Example(), kStoreCsv), TransferSaver::Result::WriteFailed);
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY(dialogs.messages()[0].text.startsWith(
            QDir::toNativeSeparators(out->filePath("no/such/folder/f.CSV")) + " cannot be written."));
        QCOMPARE(dialogs.messages()[0].icon, MessageIcon::Critical);
        QVERIFY(QFile::exists(user->file("input.dat")));

        // A workbook that cannot be written is told as well.
        saver.setOpenWorkbooks(false);
        dialogs.fileAnswers << out->filePath("no/such/folder/f.xlsx");
        QCOMPARE(saver.save(Example(), kStoreXls), TransferSaver::Result::WriteFailed);
        QCOMPARE(dialogs.messages().size(), 2);
        QVERIFY(QFile::exists(user->file("input.dat")));
    }

    void failedTextFileShowsNoResults()
    {
        TransferSaver saver(context, nullptr);
        dialogs.fileAnswers << out->filePath("no/such/folder/f.txt");
        // Were the results window shown, exec() would wait here for ever.
        QCOMPARE(saver.save(Example(), kStoreTxt), TransferSaver::Result::WriteFailed);
    }

private:
    std::unique_ptr<QTemporaryDir> out;
    std::unique_ptr<test::TempUserData> user;
    MemorySettingsStore store;
    ScriptedDialogs dialogs;
    AppContext context{store, dialogs, {}};
};

QTEST_MAIN(TransferSaverTest)
#include "tst_transfer_saver.moc"
