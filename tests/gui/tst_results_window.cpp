/*
 * Qt Test cases drive a ResultsDialog through an AppContext built from an in-memory settings store
 * and ScriptedDialogs. ScriptedDialogs hands out queued file answers and printer choices and
 * records every request and message. Each test builds its own dialog, gives it a small grid and
 * clicks one button. It then checks what the scripted dialogs were asked, what was written to a
 * temporary folder, or how often gridPrinted was emitted. init runs before every test: it sets the
 * language back to English and clears the scripted dialogs, so no answer or message carries over
 * from one test to the next.
 */
#include "AppContext.h"
#include "TestSupport.h"
#include "dialogs/ScriptedDialogs.h"
#include "app/MemorySettingsStore.h"
#include "windows/ResultsDialog.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

// reset takes rows then columns, and setText takes a one-based column then row: Pine at column 3,
// row 2 is read back below from model index (1, 2).
ResultGrid TwoByThree()
{
    ResultGrid grid;
    grid.reset(2, 3);
    // Fifteen letters is more than a saved column holds, so the save test sees it cut to twelve.
    grid.setText(1, 1, u"ABCDEFGHIJKLMNO");
    grid.setText(3, 2, u"Pine");
    return grid;
}

}  // namespace

class ResultsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        SetLanguageBase(kEnglish);
        dialogs.clear();
    }

    void showsTheGridAndItsTexts()
    {
        ResultsDialog window(context);
        window.setGrid(TwoByThree());
        QCOMPARE(window.printButton()->text(), QString("Print"));
        QCOMPARE(window.saveButton()->text(), QString("Save as..."));
        QCOMPARE(window.closeButton()->text(), QString("Close"));
        const QAbstractItemModel* model = window.gridView()->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->index(1, 2).data().toString(), QString("Pine"));
        // Column headers are letters, so the third column is C.
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QString("C"));

        // The dialog built after the guard switches the language shows its button texts in German.
        test::LanguageGuard german(kGerman);
        ResultsDialog germanWindow(context);
        QCOMPARE(germanWindow.printButton()->text(), QString("Drucken"));
    }

    void saveAsWritesTwelveCharacterColumns()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("results.txt");
        ResultsDialog window(context);
        window.setGrid(TwoByThree());
        // The proposed save name comes from this file's base name, without its folder or
        // extension.
        window.setSourceFile("/data/stand 7.raw");
        dialogs.fileAnswers.enqueue(path);
        window.saveButton()->click();
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests[0].kind, ScriptedDialogs::Kind::SaveFile);
        QVERIFY(dialogs.requests[0].filter.contains("*.txt"));
        // A name of its own, in the folder of reports.
        QCOMPARE(dialogs.requests[0].proposedName, QString("stand 7 (Results).txt"));
        QCOMPARE(dialogs.requests[0].fileKind, FileKind::Reports);
        // Each row is three 12-character columns plus CRLF: the long text is cut to ABCDEFGHIJKL
        // and padded with 24 spaces, while Pine starts at offset 24 and is padded to 36
        // characters.
        QCOMPARE(test::ReadAll(path), QByteArray("ABCDEFGHIJKL                        \r\n"
                                                 "                        Pine        \r\n"));
    }

    void failedSaveIsSaid()
    {
        QTemporaryDir dir;
        // Three folders below the temporary one do not exist, so the write fails, and one message
        // names the file and its missing folder, both with native separators.
        const QString path = dir.filePath("no/such/folder/results.txt");
        ResultsDialog window(context);
        window.setGrid(TwoByThree());
        dialogs.fileAnswers.enqueue(path);
        window.saveButton()->click();
        QCOMPARE(dialogs.messages().size(), 1);
        // Named as every other save names it: here the folder that is not there.
        QCOMPARE(dialogs.messages()[0].text,
                 Tx(TextId::FolderMissing)
                     .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(dir.filePath("no/such/folder"))));
    }

    void cancelledSaveWritesNothing()
    {
        QTemporaryDir dir;
        ResultsDialog window(context);
        window.setGrid(TwoByThree());
        window.saveButton()->click();  // no answer: cancelled
        // Cancelling neither warns nor creates any file in the folder.
        QVERIFY(dialogs.messages().isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void printsOnceForEveryCopy()
    {
        QTemporaryDir dir;
        ResultsDialog window(context);
        window.setGrid(TwoByThree());
        QSignalSpy printed(&window, &ResultsDialog::gridPrinted);
        dialogs.printerAccepted = true;
        // Three copies give three gridPrinted signals, and the printer writes a PDF file instead
        // of going to a device.
        dialogs.printerCopies = 3;
        dialogs.printerOutputFile = dir.filePath("grid.pdf");
        window.printButton()->click();
        QCOMPARE(printed.count(), 3);
        QVERIFY(test::ReadAll(dir.filePath("grid.pdf")).startsWith("%PDF"));

        printed.clear();
        // A rejected printer dialog prints nothing and is not reported as an error.
        dialogs.printerAccepted = false;
        window.printButton()->click();
        QCOMPARE(printed.count(), 0);
        QVERIFY(dialogs.messages().isEmpty());
    }

    void printsALargeGridOnManyPages()
    {
        QTemporaryDir dir;
        ResultGrid grid;
        // 500 rows by 30 columns, each row numbered in its last column, is too big for one page in
        // either direction.
        grid.reset(500, 30);
        for (int r = 1; r <= 500; ++r)
            grid.setText(30, r, QString::number(r));
        ResultsDialog window(context);
        window.setGrid(std::move(grid));
        QSignalSpy printed(&window, &ResultsDialog::gridPrinted);
        dialogs.printerAccepted = true;
        dialogs.printerCopies = 1;
        dialogs.printerOutputFile = dir.filePath("big.pdf");
        window.printButton()->click();
        QCOMPARE(printed.count(), 1);
        const QByteArray pdf = test::ReadAll(dir.filePath("big.pdf"));
        // "/Type /Page" also matches the page tree's "/Type /Pages", so those matches are
        // subtracted to count only pages.
        const qsizetype pages = pdf.count("/Type /Page") - pdf.count("/Type /Pages");
        QVERIFY2(pages > 5, qPrintable(QString::number(pages)));  // rows and column bands
    }

    void closeButtonCloses()
    {
        ResultsDialog window(context);
        window.show();
        window.closeButton()->click();
        QVERIFY(!window.isVisible());
    }

private:
    MemorySettingsStore store;
    ScriptedDialogs dialogs;
    // context is built from store and dialogs, so both must be declared before it.
    AppContext context{store, dialogs, {}};
};

QTEST_MAIN(ResultsWindowTest)
#include "tst_results_window.moc"
