/*
 * Qt Test suite for ReportCommands, run through a scripted dialog layer instead of real windows.
 * Each test queues file-dialog answers with Answer and registers handlers for the modal windows it
 * expects (CoefficientTableDialog, QProgressDialog) with WhenModal. It then runs runInventory or
 * runStockReport and checks the logged dialog requests, the messages shown and the workbook on
 * disk. init gives every test a fresh temporary user folder, a new ReportCommands, English texts
 * and a comma decimal separator, and cleanup tears these down again.
 */
#include "AppContext.h"
#include "GuiTestSupport.h"
#include "OffWindowThread.h"
#include "ReportCommands.h"
#include "TestSupport.h"
#include "calc/CubicTable.h"
#include "dialogs/ScriptedDialogs.h"
#include "app/AppPaths.h"
#include "app/Language.h"
#include "app/MemorySettingsStore.h"
#include "windows/CoefficientTableDialog.h"
#include "xlsx/TemplateWorkbook.h"

#include <QAction>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

// Real mouse clicks on the dialog's buttons, so the dialog's own handlers run just as they would
// for a user.
void ClickOk(CoefficientTableDialog* w)
{
    QTest::mouseClick(w->okButton(), Qt::LeftButton);
}

void ClickBack(CoefficientTableDialog* w)
{
    QTest::mouseClick(w->backButton(), Qt::LeftButton);
}

// Each entry's text, with " (off)" added for a disabled action, so one comparison checks both the
// order and the enabled state.
QStringList Captions(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions << QString("%1%2").arg(action->text(), action->isEnabled() ? "" : " (off)");
    return captions;
}

// Where a text stands in the workbook's first sheet, as "row,column".
QString Find(const TemplateWorkbook& book, const QString& text)
{
    // Returns the first stored cell whose text equals the sought one; with no match the string is
    // empty, which callers test with isEmpty.
    for (const auto& p : book.storedCells(1, 1000, 20))
        if (book.cell(1, p.row, p.column).text == text)
            return QString("%1,%2").arg(p.row).arg(p.column);
    return {};
}

}  // namespace

// Qt Test runs init before and cleanup after every private slot, so no test sees dialog answers,
// messages or a coefficient dialog left by another.
class ReportCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The temporary user folder exists before ReportCommands is built, so the commands work on
        // user files made for this test.
        user_ = std::make_unique<test::TempUserData>();
        dialogs_.clear();
        dialogs_.fileAnswers.clear();
        // A hook installed by cancelWhileTheReportIsMade must not fire in later tests.
        dialogs_.afterSaveFile = nullptr;
        commands_ = std::make_unique<ReportCommands>(context_, &parent_);
        commands_->setOpenWorkbooks(false);
        // Expected captions and messages are English, and grid entries such as "7,25" are typed
        // with the comma set here.
        SetLanguageBase(kEnglish);
        SetDecimalSeparator(QLatin1Char(','));
    }

    void cleanup()
    {
        // The commands go first, while the temporary user folder still exists.
        commands_.reset();
        user_.reset();
        // Clears the comma set in init.
        SetDecimalSeparator(QChar());
    }

    void reportMenu()
    {
        QMenu menu;
        BuildReportMenu(&menu, *commands_);
        // All four top-level entries are enabled; only the submenus hold disabled entries.
        QCOMPARE(Captions(&menu), (QStringList{"Log", "Stock", "Pile", "Inventory"}));
        const auto* log = menu.findChild<QMenu*>("logMenu");
        QCOMPARE(Captions(log), (QStringList{"Finnish log (off)", "Finnish log (cm classes) (off)",
                                             "Finnish log (special birch) (off)",
                                             "Finnish common harvest control (huber) (off)",
                                             "Finnish common log control (cutted cone) (off)"}));
        QCOMPARE(Captions(menu.findChild<QMenu*>("pileMenu")), QStringList{"Finnish pile (off)"});
        // "3Cubic" is the one enabled inventory entry; runInventory is the command these tests
        // drive.
        QCOMPARE(Captions(menu.findChild<QMenu*>("inventoryMenu")),
                 (QStringList{"3Cubic", "Common inventory (off)"}));
        QVERIFY(menu.findChild<QAction*>("stockAction"));
        QVERIFY(menu.findChild<QAction*>("logAction5"));
        // The entry runs the command: here the stock report, cancelled at
        // its file dialog.
        menu.findChild<QAction*>("stockAction")->trigger();
        // No file answer is queued, so the scripted open dialog is cancelled and only that one
        // request is logged.
        QCOMPARE(dialogs_.requests.size(), 1);
        QCOMPARE(dialogs_.requests[0].kind, ScriptedDialogs::Kind::OpenFile);
    }

    void inventoryToTheWorkbook()
    {
        // The grid's texts count, edits included, saved or not: the cell of
        // class 25 cm, form 1 is changed before "Ok".
        QTemporaryDir dir;
        const QString out = dir.filePath("inventory.xlsx");
        // Answers are taken in order: the data file for the open dialog, then the workbook path
        // for the save dialog.
        Answer({test::TestDataFile("calc/inventory.raw"), out});
        test::WhenModal<CoefficientTableDialog>([](CoefficientTableDialog* w) {
            // Grid rows step one centimetre from 10 cm, so row 15 is class 25; column 1 is form 1.
            QCOMPARE(w->grid()->item(15, 0)->text(), QString("25"));
            // Typed with the comma separator; the workbook stores the number as "7.25".
            w->grid()->item(15, 1)->setText("7,25");
            ClickOk(w);
        });
        commands_->runInventory();
        QVERIFY(dialogs_.messages().isEmpty());
        QCOMPARE(dialogs_.requests.size(), 2);
        QVERIFY(dialogs_.requests[0].filter.contains("*.raw"));
        QVERIFY(dialogs_.requests[1].filter.contains("*.xlsx"));
        // The data file's own name is proposed, in its folder.
        QCOMPARE(dialogs_.requests[1].proposedName, test::TestDataFile("calc/inventory.xlsx"));
        // Once the calculation has run, the kept coefficient dialog is gone, so the next start
        // reads the table file again.
        QVERIFY(!commands_->coefficientDialog());  // closed once the calculation ran

        const std::optional<TemplateWorkbook> book = TemplateWorkbook::Open(out);
        QVERIFY(book);
        QCOMPARE(book->worksheetName(1), QString("Calliper"));
        QCOMPARE(book->cell(1, 3, 1).text, QString("Cubicación Forestal Silvacub"));
        QVERIFY(!Find(*book, "Forma").isEmpty());
        // section(',', 1) takes the column part of Find's "row,column", so the edited value must
        // land in column 5.
        QCOMPARE(Find(*book, "7.25").section(',', 1), QString("5"));
        // The saved table is untouched.
        CubicTable saved;
        QVERIFY(LoadCubicFile(UserCubicFile(), saved, LanguageBase()));
        // The edit was used for this run only; the user's cubic file still holds its own value.
        QVERIFY(saved.text(16, 1) != "7,25");
    }

    // A table with blanks is taken; the trees without a coefficient are
    // named before the workbook is saved all the same.
    void inventoryWarnsOfTreesWithoutCoefficient()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("inventory.xlsx");
        Answer({test::TestDataFile("calc/inventory.raw"), out});
        test::WhenModal<CoefficientTableDialog>([](CoefficientTableDialog* w) {
            w->grid()->item(15, 1)->setText("");   // 25 cm, form 1
            w->grid()->item(0, 2)->setText("0");   // 10 cm, form 2
            w->grid()->item(40, 4)->setText("");   // no tree of it
            ClickOk(w);
        });
        commands_->runInventory();
        // The classes are listed 10 cm before 25 cm, and the edit at row 40 is not named because
        // no tree falls in that class; tree counts come from inventory.raw.
        QCOMPARE(dialogs_.messages().size(), 1);
        QCOMPARE(dialogs_.messages()[0].icon, MessageIcon::Exclamation);
        QCOMPARE(dialogs_.messages()[0].text,
                 "Diameter class 10 cm, form 2: the coefficient is blank or 0, so its trees (1) get no volume.\n"
                 "Diameter class 25 cm, form 1: the coefficient is blank or 0, so its trees (3) get no volume.\n\n"
                 + Tx(TextId::TreesWithoutCoefficientNote));
        // The warning does not stop the save: the workbook is still written.
        QVERIFY(TemplateWorkbook::Open(out));
    }

    void atrasEndsTheInventory()
    {
        // Back before any file dialog ends the run: no file requests are made and the dialog is
        // dropped.
        test::WhenModal<CoefficientTableDialog>(ClickBack);
        commands_->runInventory();
        QVERIFY(dialogs_.requests.isEmpty());
        QVERIFY(!commands_->coefficientDialog());
    }

    void theTableStaysAsLeftUntilTheCalculationRuns()
    {
        test::WhenModal<CoefficientTableDialog>([](CoefficientTableDialog* w) {
            w->grid()->item(0, 1)->setText("99");
            ClickOk(w);
        });
        // No file answers are queued, so the open dialog is cancelled and the edited dialog is
        // kept, hidden.
        commands_->runInventory();  // the data file dialog is cancelled
        QVERIFY(commands_->coefficientDialog());
        QVERIFY(!commands_->coefficientDialog()->isVisible());

        QString shown;
        test::WhenModal<CoefficientTableDialog>([&shown](CoefficientTableDialog* w) {
            shown = w->grid()->item(0, 1)->text();
            ClickBack(w);
        });
        commands_->runInventory();
        // The second start shows the kept edit instead of rereading the table file.
        QCOMPARE(shown, QString("99"));
        QVERIFY(!commands_->coefficientDialog());
        // Turned back, the next start reads the file again.
        test::WhenModal<CoefficientTableDialog>([&shown](CoefficientTableDialog* w) {
            shown = w->grid()->item(0, 1)->text();
            ClickBack(w);
        });
        commands_->runInventory();
        // After Back the dialog was dropped, so the edit is lost and the saved value is shown.
        QVERIFY(shown != "99");
    }

    void inventoryRefusesOtherData_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<MessageIcon>("icon");
        QTest::addColumn<bool>("windowStays");
        // A stock data file is refused with a plain message and the coefficient dialog kept; the
        // missing file gets a critical message and also keeps it.
        QTest::newRow("another program") << "calc/stock.raw" << "Selected calculation cannot be done for opened file"
                                         << MessageIcon::None << true;
        QTest::newRow("missing file") << "calc/none.raw" << "Error on transferfile" << MessageIcon::Critical << true;
        // This row writes a copy of inventory.raw with one extra record; after the critical
        // message the coefficient dialog is not kept.
        QTest::newRow("species 25") << "calc/bad-species.raw" << "Error on transferfile" << MessageIcon::Critical
                                    << false;
    }

    void inventoryRefusesOtherData()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(MessageIcon, icon);
        QFETCH(bool, windowStays);
        QTemporaryDir dir;
        QString path = test::TestDataFile(file);
        if (file.contains("bad-species")) {
            path = dir.filePath("bad.raw");
            // The record is appended to the copy only, leaving the shared test data untouched.
            test::WriteAll(path, test::ReadAll(test::TestDataFile("calc/inventory.raw")) + "D,0,0,9,1,250,25,20\r\n");
        }
        Answer({path, dir.filePath("never.xlsx")});
        test::WhenModal<CoefficientTableDialog>(ClickOk);
        commands_->runInventory();
        QCOMPARE(dialogs_.messages().size(), 1);
        QCOMPARE(dialogs_.messages()[0].text, text);
        QCOMPARE(dialogs_.messages()[0].icon, icon);
        QCOMPARE(dialogs_.requests.size(), 2);  // no save dialog
        QCOMPARE(bool(commands_->coefficientDialog()), windowStays);
    }

    void inventoryWorkbookFailureIsTold()
    {
        QTemporaryDir dir;
        // The "missing" folder is never created inside the temporary directory, so saving into it
        // must fail.
        Answer({test::TestDataFile("calc/inventory.raw"), dir.filePath("missing/out.xlsx")});
        test::WhenModal<CoefficientTableDialog>(ClickOk);
        commands_->runInventory();
        QCOMPARE(dialogs_.messages().size(), 1);
        QCOMPARE(dialogs_.messages()[0].icon, MessageIcon::Critical);
        QCOMPARE(dialogs_.messages()[0].text,
                 Tx(TextId::FolderMissing)
                     .arg(QDir::toNativeSeparators(dir.filePath("missing/out.xlsx")),
                          QDir::toNativeSeparators(dir.filePath("missing"))));
        // The failure leaves no partial output file behind.
        QVERIFY(!QFile::exists(dir.filePath("missing/out.xlsx")));

        // The stock report says it as well, with its error number.
        dialogs_.clear();
        Answer({test::TestDataFile("calc/stock.raw"), dir.filePath("missing/stock.xlsx")});
        commands_->runStockReport();
        QCOMPARE(dialogs_.messages().size(), 1);
        QCOMPARE(dialogs_.messages()[0].text,
                 Tx(TextId::FolderMissing)
                         .arg(QDir::toNativeSeparators(dir.filePath("missing/stock.xlsx")),
                              QDir::toNativeSeparators(dir.filePath("missing")))
                     + "\n1004");
    }

    void stockReport()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("stock.xlsx");
        Answer({test::TestDataFile("calc/stock.raw"), out});
        commands_->runStockReport();
        QVERIFY(dialogs_.messages().isEmpty());
        const std::optional<TemplateWorkbook> book = TemplateWorkbook::Open(out);
        QVERIFY(book);
        QCOMPARE(book->cell(1, 3, 4).text, QString("Hilltop"));
        // The pages shown and hidden follow the content of stock.raw: pages 1 and 3 are shown, 2
        // and 15 are hidden.
        QVERIFY(!book->isHidden(1) && book->isHidden(2) && !book->isHidden(3) && book->isHidden(15));
    }

    // A name without a stem would make a hidden file, and one without an
    // extension a file the filter hides: the dialog comes again with the
    // name made whole, so it is the dialog that asks before replacing a file.
    void reportNamesAlwaysHaveAStem_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("proposedAgain");
        // Worked cases: ".xlsx" brings the dialog back with the data file's stem, "stock.xlsx";
        // "stand 7" comes back as "stand 7.xlsx"; "mine.xlsx" is accepted at once, so there is no
        // third request.
        QTest::newRow("only the extension") << ".xlsx" << "stock.xlsx";
        QTest::newRow("no extension") << "stand 7" << "stand 7.xlsx";
        QTest::newRow("a name") << "mine.xlsx" << "";
    }

    void reportNamesAlwaysHaveAStem()
    {
        QFETCH(QString, typed);
        QFETCH(QString, proposedAgain);
        QTemporaryDir dir;
        // The data file is copied into the temporary folder, so the proposed names fall in that
        // folder.
        QFile::copy(test::TestDataFile("calc/stock.raw"), dir.filePath("stock.raw"));
        QStringList answers{dir.filePath("stock.raw"), dir.filePath(typed)};
        if (!proposedAgain.isEmpty())
            answers << dir.filePath(proposedAgain);
        Answer(answers);
        commands_->runStockReport();
        QVERIFY(dialogs_.messages().isEmpty());
        QCOMPARE(dialogs_.requests[1].proposedName, dir.filePath("stock.xlsx"));
        // Every queued answer is used, one request each, so the dialog came back exactly when the
        // name was incomplete.
        QCOMPARE(dialogs_.requests.size(), answers.size());
        if (!proposedAgain.isEmpty())
            QCOMPARE(dialogs_.requests[2].proposedName, dir.filePath(proposedAgain));
        QVERIFY(TemplateWorkbook::Open(dir.filePath(proposedAgain.isEmpty() ? typed : proposedAgain)));
        // The bare ".xlsx" answer never turns into a file.
        QVERIFY(!QFile::exists(dir.filePath(".xlsx")));
    }

    void hiddenTemplatePageIsNamed()
    {
        QTemporaryDir dir;
        const QString templatePath = dir.filePath("hidden.xlsx");
        // Builds a template of 15 sheets, each with '#B1' in A1, and hides the sheet "Page 3".
        test::RunSystemPython({"-c",
                               "import sys, openpyxl\n"
                               "wb = openpyxl.Workbook()\n"
                               "for g in range(1, 16):\n"
                               "    ws = wb.active if g == 1 else wb.create_sheet('Page %d' % g)\n"
                               "    ws['A1'] = '#B1'\n"
                               "wb['Page 3'].sheet_state = 'hidden'\n"
                               "wb.save(sys.argv[1])",
                               templatePath});
        // Only the second argument, the template path, is set; the first is left empty.
        commands_->setStockFiles(QString(), templatePath);
        Answer({test::TestDataFile("calc/stock.raw"), dir.filePath("out.xlsx")});
        commands_->runStockReport();
        QCOMPARE(dialogs_.messages().size(), 1);
        QCOMPARE(dialogs_.messages()[0].text,
                 "The report template hides the page \"Page 3\", which batch 3 needs. Make the page visible in "
                 "the template and run the report again.\n1004");
        // The refusal happens before anything is written.
        QVERIFY(!QFile::exists(dir.filePath("out.xlsx")));
    }

    void earlierDefaultCoefficientTableIsReplacedAndSaid()
    {
        const QString own = AppPaths::UserDataFile("cubic.val");
        QFile::remove(own);
        // A coefficient table from an earlier release is put in place as the user's own file.
        QVERIFY(QFile::copy(test::TestDataFile("calc/cubic-2.5.3.val"), own));
        test::WhenModal<CoefficientTableDialog>([](CoefficientTableDialog* w) { ClickBack(w); });
        commands_->runInventory();
        QCOMPARE(dialogs_.messages().size(), 1);
        QCOMPARE(dialogs_.messages()[0].icon, MessageIcon::Information);
        // The message names the ".old" path under which the earlier table is kept.
        QVERIFY(dialogs_.messages()[0].text.contains(QDir::toNativeSeparators(own + ".old")));
        dialogs_.clear();
        test::WhenModal<CoefficientTableDialog>([](CoefficientTableDialog* w) { ClickBack(w); });
        commands_->runInventory();
        // After the first replacement the file is current, so a later start says nothing.
        QVERIFY(dialogs_.messages().isEmpty());  // said once
    }

    void stockReportFailures()
    {
        // Cancelling the save dialog is reported as the report's failure.
        Answer({test::TestDataFile("calc/stock.raw")});
        commands_->runStockReport();
        QCOMPARE(dialogs_.messages().size(), 1);
        QCOMPARE(dialogs_.messages()[0].title, QString("Error"));
        QCOMPARE(dialogs_.messages()[0].text, QString("Cancel was selected.\n32755"));
        QCOMPARE(dialogs_.messages()[0].icon, MessageIcon::Critical);

        dialogs_.clear();
        QTemporaryDir dir;
        // A file holding only one header line is refused as a transfer file error.
        test::WriteAll(dir.filePath("broken.raw"), "H,0,99\r\n");
        Answer({dir.filePath("broken.raw")});
        commands_->runStockReport();
        QCOMPARE(dialogs_.messages().size(), 1);
        QCOMPARE(dialogs_.messages()[0].text, QString("Error on transferfile"));

        dialogs_.clear();
        // The classes file is pointed at a path that does not exist in the temporary folder.
        commands_->setStockFiles(dir.filePath("no-classes.dat"), QString());
        Answer({test::TestDataFile("calc/stock.raw"), dir.filePath("never.xlsx")});
        commands_->runStockReport();
        QCOMPARE(dialogs_.messages().size(), 1);
        QCOMPARE(dialogs_.messages()[0].text, "Error # 1004 " + Tx(361));
        QCOMPARE(dialogs_.requests.size(), 2);  // no save dialog
    }

    // Cancel while the report is made: nothing saved and, unlike a cancelled
    // save dialog, nothing said. The save waits for the held thread pool
    // until Cancel is clicked.
    void cancelWhileTheReportIsMade_data()
    {
        QTest::addColumn<bool>("inventory");
        QTest::newRow("inventory") << true;
        QTest::newRow("stock") << false;
    }

    void cancelWhileTheReportIsMade()
    {
        QFETCH(bool, inventory);
        QTemporaryDir dir;
        const QString out = dir.filePath("report.xlsx");
        // The existing content must survive a cancelled save unchanged.
        test::WriteAll(out, "earlier");
        Answer({test::TestDataFile(inventory ? "calc/inventory.raw" : "calc/stock.raw"), out});
        std::optional<test::HeldThreadPool> held;
        // Runs once the save dialog has answered: it holds the save thread pool, so the save
        // cannot finish before the progress dialog appears.
        dialogs_.afterSaveFile = [&] { held.emplace(SaveThreadPool()); };
        test::WhenModal<QProgressDialog>([&](QProgressDialog* progress) {
            QTest::mouseClick(progress->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
            // Release comes after Cancel, so the pooled work resumes already cancelled.
            held->release();
        });
        if (inventory) {
            test::WhenModal<CoefficientTableDialog>(ClickOk);
            commands_->runInventory();
        } else {
            commands_->runStockReport();
        }
        // Confirms the save dialog was reached and the hook ran.
        QVERIFY(held);
        QVERIFY(dialogs_.messages().isEmpty());
        QCOMPARE(test::ReadAll(out), QByteArray("earlier"));
        // Hidden files are listed too, so a leftover temporary save file would show here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.xlsx"});
    }

private:
    // Each file dialog takes the next queued path; once the queue is empty, further dialogs are
    // cancelled.
    void Answer(const QStringList& paths)
    {
        dialogs_.fileAnswers.clear();
        for (const QString& path : paths)
            dialogs_.fileAnswers.enqueue(path);
    }

    MemorySettingsStore store_;
    test::HookedDialogs dialogs_;
    // Declared after store_ and dialogs_, so both exist when the context is built from them.
    AppContext context_{store_, dialogs_, {}};
    QWidget parent_;
    std::unique_ptr<test::TempUserData> user_;
    std::unique_ptr<ReportCommands> commands_;
};

// QTEST_MAIN supplies main with the application object the widgets need; the .moc include provides
// the meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(ReportCommandsTest)
#include "tst_report_commands.moc"
