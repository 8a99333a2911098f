/*
 * Checks how the editor window takes files from outside: names handed to its load at start-up, the
 * recent tables menu, and files dropped on its widgets. Each test builds its own settings store,
 * scripted dialogs and editor window. It drives them, then checks what the scripted dialogs
 * recorded, the document path and the recent list. Started imitates a command-line start, with a
 * timer that dismisses the receive window the editor shows when no file is given. init gives every
 * test a fresh temporary user folder and English texts, and cleanup removes the folder, so no test
 * sees another's files.
 */
#include "AppContext.h"
#include "AppIcon.h"
#include "GuiTestSupport.h"
#include "ReportCommands.h"
#include "TestSupport.h"
#include "app/Language.h"
#include "app/MemorySettingsStore.h"
#include "app/QSettingsStore.h"
#include "dialogs/ScriptedDialogs.h"
#include "document/ProgramDocument.h"
#include "widgets/Mnemonics.h"
#include "windows/CoefficientTableDialog.h"
#include "windows/EditorWindow.h"
#include "windows/ReceiveWindow.h"

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

using Kind = ScriptedDialogs::Kind;

// A store as an earlier run left it, with the outputs the receive window
// had ticked.
void StoreSettings(MemorySettingsStore& store, const QString& storingtype)
{
    // Every value is stored as a string. storingtype comes from the caller so a test can choose
    // which outputs count as ticked.
    store.set("language", "1000");
    store.set("storingtype", storingtype);
    store.set("defaultSettings", "0");
}

// A copy of a test file under a name of the test's choosing.
QString CopyAs(const QTemporaryDir& dir, const QString& testFile, const QString& name)
{
    // The copy goes inside the test's temporary folder, so it disappears with the folder.
    const QString path = dir.filePath(name);
    // QFile::copy refuses to overwrite an existing file, so any earlier copy under the same name
    // is removed first.
    QFile::remove(path);
    // A failed copy only warns; the test goes on and fails later, when the file is not found.
    if (!QFile::copy(test::TestDataFile(testFile), path))
        qWarning("cannot copy %s", qPrintable(testFile));
    return path;
}

// The paths the recent tables menu shows, top first.
QStringList RecentEntries(const EditorWindow& w)
{
    // Only visible actions that carry a path in their data count as entries. Separators and
    // actions without a path are skipped, and mnemonic marks are stripped from the text.
    QStringList shown;
    for (QAction* action : w.recentMenu()->actions())
        if (action->isVisible() && !action->isSeparator() && !action->data().toString().isEmpty())
            shown << WithoutMnemonic(action->text());
    return shown;
}

// Matches on the action's data, which holds the path as it was given, while the text shows native
// separators. Callers trigger the result directly, so the entry must be present.
QAction* RecentEntry(const EditorWindow& w, const QString& path)
{
    for (QAction* action : w.recentMenu()->actions())
        if (action->isVisible() && action->data().toString() == path)
            return action;
    return nullptr;
}

// Turns each path into the form the menu shows. On Windows "C:/t/a.prg" becomes "C:\t\a.prg";
// elsewhere the paths come back unchanged.
QStringList Native(const QStringList& paths)
{
    QStringList native;
    for (const QString& path : paths)
        native << QDir::toNativeSeparators(path);
    return native;
}

// A file dragged over the widget and dropped there; whether the drag was
// taken.
bool DropFile(QWidget* target, const QString& path)
{
    // The events only hold a pointer to this mime data, so it must outlive both sendEvent calls,
    // which it does as a local.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    data.setText(QUrl::fromLocalFile(path).toString());  // as file managers add it
    // Drag enter comes first, and the drop is sent only if the widget accepted the enter, as in a
    // real drag.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared so that only the target's handler can mark the event accepted.
    enter.setAccepted(false);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    // The drop is sent at the same point, with the same data and action, as the enter.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Started as `caliprog FILE...` is: the editor's load with the files.
struct Started {
    MemorySettingsStore store;
    ScriptedDialogs dialogs;
    // AppContext is built from the two members above it. Members are set up in declaration order,
    // so store and dialogs must stay declared before context, and context before main.
    AppContext context{store, dialogs, {}};
    EditorWindow main{context};
    // Set by the timer below when it finds and closes a receive window.
    bool receiveWindowShown = false;

    // Any other storingtype is written before the window is used.
    explicit Started(const QString& storingtype = "10")
    {
        StoreSettings(store, storingtype);
        // Set before load, so it holds for every report run during the test.
        main.reportCommands()->setOpenWorkbooks(false);
        // A receive window, the start without files, is noted and closed.
        auto* watch = new QTimer(&main);
        // load shows the receive window modally and does not return until it closes. The timer,
        // polling every 10 ms, runs inside that modal loop. It is parented to main, so it stops
        // with the window.
        QObject::connect(watch, &QTimer::timeout, &main, [this] {
            // qobject_cast gives null for any other modal widget, so modal dialogs of other kinds
            // are left alone.
            auto* receive = qobject_cast<ReceiveWindow*>(QApplication::activeModalWidget());
            if (receive && receive->isVisible()) {
                receiveWindowShown = true;
                // Rejecting ends the modal loop, so the call to load can return.
                receive->reject();
            }
        });
        watch->start(10);
    }
    // Blocks until every modal window shown while loading has been closed.
    void load(const QStringList& files) { main.load(files); }
};

}  // namespace

// Each slot below is one test; Qt Test runs init before and cleanup after each of them.
class DesktopFilesTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A fresh temporary user folder for each test, so recent lists and saved files do not leak
        // between tests.
        user_ = std::make_unique<test::TempUserData>();
        // Expected texts are built with Tx, so the language must match what the window uses.
        SetLanguageBase(kEnglish);
    }
    void cleanup()
    {
        // The temporary folder goes first, then the language is set back for the next test.
        user_.reset();
        SetLanguageBase(kEnglish);
    }

    void iconIsBuiltIn()
    {
        // The icon comes from inside the application, so it is there without any installed files;
        // the smallest and largest sizes are checked.
        const QIcon icon = WorkbenchIcon();
        QVERIFY(!icon.isNull());
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
        QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
    }

    // --- The command line's files -------------------------------------------

    void tableArgumentOpensInTheEditor()
    {
        // A table named at start opens directly: no receive window, no dialog, and the recent list
        // holds just that file.
        QTemporaryDir dir;
        const QString table = CopyAs(dir, "editor/sample.prg", "STAND.PRG");
        Started s;
        s.load({table});
        QVERIFY(!s.receiveWindowShown);
        QVERIFY(s.main.isVisible());
        QCOMPARE(s.main.document()->path(), table);
        // The name box shows the program name stored in the file, not the file name.
        QCOMPARE(s.main.nameBox()->text(), QString("STAND1"));
        QVERIFY(s.dialogs.requests.isEmpty());
        QCOMPARE(s.main.recentFiles().paths(), QStringList{table});
    }

    void missingArgumentIsSaidAndTheStartGoesOn()
    {
        QTemporaryDir dir;
        // The path is inside the temporary folder but is never written, so it does not exist.
        const QString missing = dir.filePath("gone.prg");
        Started s;
        s.load({missing});
        // Exactly one message, naming the file with native separators. The start then goes on as
        // one without files, so the receive window appears and no table path is set.
        QCOMPARE(s.dialogs.messages().size(), 1);
        QCOMPARE(s.dialogs.messages()[0].text, Tx(TextId::CannotReadFile).arg(QDir::toNativeSeparators(missing)));
        QVERIFY(s.receiveWindowShown);
        QVERIFY(s.main.document()->path().isEmpty());
    }

    void fileOfNeitherKindIsSaid()
    {
        QTemporaryDir dir;
        const QString other = dir.filePath("notes.raw");
        // Comma-separated text under a .raw name, which is neither a table nor caliper data.
        test::WriteAll(other, "Vendor,Price\r\nPine,12\r\n");
        Started s;
        s.load({other});
        // The file is reported as one request, and the receive window is not shown.
        QVERIFY(!s.receiveWindowShown);
        QCOMPARE(s.dialogs.requests.size(), 1);
        QCOMPARE(s.dialogs.requests[0].text, Tx(TextId::NotCaliperFile).arg(QDir::toNativeSeparators(other)));
    }

    // What is offered follows what the file holds, whatever its name; a
    // cancelled offer does nothing more.
    void dataArgumentOffersItsUses_data()
    {
        QTest::addColumn<QString>("testFile");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("choices");
        const QString save = Tx(TextId::SaveAsOutputFiles);
        const QString inventory = Tx(TextId::InventoryChoice);
        const QString stock = Tx(TextId::StockReportChoice);
        const QString stand = Tx(TextId::StandView);
        const QString map = Tx(TextId::MapExportTitle);
        // Content, not name, decides the offer: inventory data is offered the inventory choice on
        // top of the choices that stock data gets.
        QTest::newRow("inventory data") << "calc/inventory.raw" << "stand.raw"
                                        << QStringList{save, stand, map, inventory, stock};
        QTest::newRow("stock data") << "calc/stock.raw" << "STOCK.RAW" << QStringList{save, stand, map, stock};
        // A transfer saved under a .dat name is offered the same choices as stock data.
        QTest::newRow("transfer") << "transfer/example.trf" << "transfer.dat" << QStringList{save, stand, map, stock};
    }
    void dataArgumentOffersItsUses()
    {
        QFETCH(QString, testFile);
        QFETCH(QString, name);
        QFETCH(QStringList, choices);
        QTemporaryDir dir;
        const QString data = CopyAs(dir, testFile, name);
        Started s;
        // No choice answer is queued, so the offer goes unanswered and the table document stays
        // without a path.
        s.load({data});
        QVERIFY(!s.receiveWindowShown);
        QVERIFY(s.main.isVisible());
        QCOMPARE(s.dialogs.requests.size(), 1);
        const ScriptedDialogs::Request& offer = s.dialogs.requests[0];
        QCOMPARE(offer.kind, Kind::Choice);
        // The question names the file in native form, and the choices follow the row's list in
        // order.
        QCOMPARE(offer.text, Tx(TextId::DataFileQuestion).arg(QDir::toNativeSeparators(data)));
        QCOMPARE(offer.choices, choices);
        QVERIFY(s.main.document()->path().isEmpty());
    }

    void inventoryChosenRunsOnTheFile()
    {
        QTemporaryDir dir;
        // The data file and the workbook sit side by side in the same temporary folder.
        const QString data = CopyAs(dir, "calc/inventory.raw", "stand.raw");
        const QString workbook = dir.filePath("stand.xlsx");
        Started s;
        // Index 3 of the inventory row's choices (save, stand, map, inventory, stock) is the
        // inventory choice.
        s.dialogs.choiceAnswers.enqueue(3);
        // Answers the save dialog for the report workbook.
        s.dialogs.fileAnswers.enqueue(workbook);
        bool tableShown = false;
        // Registered before load, because the coefficient table dialog opens modally during it; OK
        // lets the run go on.
        test::WhenModal<CoefficientTableDialog>([&](CoefficientTableDialog* w) {
            tableShown = true;
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        });
        s.load({data});
        QVERIFY(tableShown);
        // The data file is not asked for again; the report is proposed beside it.
        QCOMPARE(s.dialogs.requests.size(), 2);
        QCOMPARE(s.dialogs.requests[1].kind, Kind::SaveFile);
        QCOMPARE(s.dialogs.requests[1].proposedName, workbook);
        QVERIFY(s.dialogs.messages().isEmpty());
        // An .xlsx workbook is a zip archive, and a zip file starts with the bytes "PK".
        QCOMPARE(test::ReadAll(workbook).left(2), QByteArray("PK"));
    }

    // Saved as the receive window saves a transfer: to the outputs it had
    // ticked (here raw data and tab-separated text), proposed beside the file.
    void saveAsOutputFilesChosen()
    {
        QTemporaryDir dir;
        const QByteArray transfer = test::ReadAll(test::TestDataFile("transfer/example.trf"));
        // The name ends in .dat, so only the content marks it as a transfer.
        const QString data = dir.filePath("transfer-20260312.dat");
        test::WriteAll(data, transfer + "\x13");  // kept as received, end byte and all
        const QString raw = dir.filePath("stand.RAW");
        const QString csv = dir.filePath("stand.CSV");
        // Chooses the two outputs named in the comment above instead of the default.
        Started s("1100");
        // Index 0 of the choices is saving as output files.
        s.dialogs.choiceAnswers.enqueue(0);
        // The save dialogs come one per ticked output and take these answers in order: raw, then
        // tab-separated.
        s.dialogs.fileAnswers << raw << csv;
        s.load({data});
        // Three requests: the offer, then one save dialog for each output.
        QCOMPARE(s.dialogs.requests.size(), 3);
        // The proposed name keeps the data file's folder and base name and takes the output's
        // extension, so "x.dat" would give "x.RAW".
        QCOMPARE(s.dialogs.requests[1].proposedName, dir.filePath("transfer-20260312.RAW"));
        QCOMPARE(s.dialogs.requests[2].kind, Kind::SaveFile);
        QVERIFY(s.dialogs.messages().isEmpty());
        // The raw output holds the transfer without the end byte that was added to the file.
        QCOMPARE(test::ReadAll(raw), transfer);
        QVERIFY(test::ReadAll(csv).contains("Species\t"));
    }

    // --- Recent tables ----------------------------------------------------------

    void recentTablesNewestFirstAndChosen()
    {
        // Two different tables, so that the order of the list can be seen.
        QTemporaryDir dir;
        const QString a = CopyAs(dir, "editor/sample.prg", "a.prg");
        const QString b = CopyAs(dir, "link/plot.prg", "b.prg");
        test::Editor e;
        // With nothing recent, the whole submenu is disabled.
        QVERIFY(!e.main.recentMenu()->menuAction()->isEnabled());
        // Each open trigger takes the next queued file answer, so a is opened and then b.
        e.dialogs.fileAnswers << a << b;
        e.main.action("openTableAction")->trigger();
        e.main.action("openTableAction")->trigger();
        // The newest table comes first. The menu shows native paths, while the store keeps them as
        // given.
        QCOMPARE(RecentEntries(e.main), Native({b, a}));
        QVERIFY(e.main.recentMenu()->menuAction()->isEnabled());
        QCOMPARE(e.store.recentFiles(), (QStringList{b, a}));

        // Chosen with unsaved changes: the question first, and Cancel keeps all.
        test::TypeInto(e.main.nameBox(), "CHANGED");
        // Clearing drops the recorded requests, so the counts below cover only this step.
        e.dialogs.clear();
        e.dialogs.messageAnswers.enqueue(QMessageBox::Cancel);
        RecentEntry(e.main, a)->trigger();
        QCOMPARE(e.dialogs.messages().size(), 1);
        QCOMPARE(e.dialogs.messages()[0].text, Tx(TextId::UnsavedChanges));
        // Cancel at the unsaved-changes question leaves b open with its typed change.
        QCOMPARE(e.main.document()->path(), b);

        e.dialogs.clear();
        // No drops the change and opens a.
        e.dialogs.messageAnswers.enqueue(QMessageBox::No);
        RecentEntry(e.main, a)->trigger();
        QCOMPARE(e.main.document()->path(), a);
        QCOMPARE(e.main.nameBox()->text(), QString("STAND1"));
        // A table opened again moves to the top instead of being listed twice.
        QCOMPARE(RecentEntries(e.main), Native({a, b}));

        // A table saved under a new name heads the list.
        const QString c = dir.filePath("c.prg");
        // saveTable always asks for a file name, even for a table opened from disk; the queued c
        // answers that.
        e.dialogs.fileAnswers << c;
        QVERIFY(e.main.saveTable());
        QCOMPARE(RecentEntries(e.main), Native({c, a, b}));

        // Gone since: said, dropped from the list, the table shown stays.
        QVERIFY(QFile::remove(b));
        e.dialogs.clear();
        RecentEntry(e.main, b)->trigger();
        // The only request is the message naming the missing table.
        QCOMPARE(e.dialogs.requests.size(), 1);
        QCOMPARE(e.dialogs.requests[0].text, Tx(TextId::RecentTableMissing).arg(QDir::toNativeSeparators(b)));
        QCOMPARE(RecentEntries(e.main), Native({c, a}));
        QCOMPARE(e.store.recentFiles(), (QStringList{c, a}));
        // Picking a missing entry does not change the open table.
        QCOMPARE(e.main.document()->path(), c);

        // Clearing empties the menu and the store and disables the submenu again.
        e.main.action("clearRecentAction")->trigger();
        QVERIFY(RecentEntries(e.main).isEmpty());
        QVERIFY(!e.main.recentMenu()->menuAction()->isEnabled());
        QVERIFY(e.store.recentFiles().isEmpty());
    }

    void recentTablesSurviveARestart()
    {
        QTemporaryDir dir;
        // A real settings file, so the list has to survive a new store read from disk.
        const QString ini = dir.filePath("caliprog.conf");
        QStringList opened;
        // kLimit + 2 copies, so two of them must fall off the list. Each copy is prepended, so
        // opened runs newest first, and every name holds an "&".
        for (int i = 0; i < RecentFiles::kLimit + 2; ++i)
            opened.prepend(CopyAs(dir, "editor/sample.prg", QString("t%1 & co.prg").arg(i)));
        {
            // Store and window live only inside this block, so everything is written to the file
            // before the second window reads it.
            QSettingsStore store(ini);
            ScriptedDialogs dialogs;
            AppContext context{store, dialogs, {}};
            EditorWindow main(context);
            // Opened oldest first, so the last one opened heads the list.
            for (auto it = opened.crbegin(); it != opened.crend(); ++it)
                QVERIFY(main.openTableFile(*it));
        }
        QSettingsStore store(ini);
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        EditorWindow main(context);
        // Only the newest kLimit entries are kept, in newest-first order.
        QCOMPARE(RecentEntries(main), Native(opened.mid(0, RecentFiles::kLimit)));
        // "&" is shown, not taken for a key's mark.
        QVERIFY(RecentEntries(main).first().endsWith("t9 & co.prg"));
    }

    // --- Dropped files ----------------------------------------------------------

    void droppedTableOpensAsOpenDoes()
    {
        QTemporaryDir dir;
        const QString table = CopyAs(dir, "editor/sample.prg", "Stand.PRG");
        test::Editor e;
        // Over a box that takes dragged text too: the file is the window's.
        QVERIFY(DropFile(e.main.nameBox(), table));
        // The open can happen after the drop event returns, so the check retries until it matches.
        QTRY_COMPARE(e.main.document()->path(), table);
        QCOMPARE(e.main.nameBox()->text(), QString("STAND1"));
        // A table that opens cleanly raises no dialog.
        QVERIFY(e.dialogs.requests.isEmpty());

        // Unsaved changes: asked first; No opens the dropped table.
        const QString other = CopyAs(dir, "link/plot.prg", "plot.prg");
        // A typed change, so that the drop has to ask about unsaved changes first.
        test::TypeInto(e.main.descriptionBox(), "changed");
        e.dialogs.messageAnswers.enqueue(QMessageBox::No);
        // Dropped on the window itself, not on a box.
        QVERIFY(DropFile(&e.main, other));
        QTRY_COMPARE(e.main.document()->path(), other);
        QCOMPARE(e.dialogs.messages().size(), 1);
        QCOMPARE(e.dialogs.messages()[0].text, Tx(TextId::UnsavedChanges));
    }

    void droppedDataIsOffered()
    {
        QTemporaryDir dir;
        const QString data = CopyAs(dir, "calc/stock.raw", "stock.raw");
        test::Editor e;
        // Dropped on the measure grid, the data file gets the same choice offer as a data file
        // named at start.
        QVERIFY(DropFile(e.main.measureFieldsGrid(), data));
        // The offer can come after the drop returns, so the count is retried.
        QTRY_COMPARE(e.dialogs.requests.size(), 1);
        QCOMPARE(e.dialogs.requests[0].kind, Kind::Choice);
    }

    void otherDropsAreRefused()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath("notes.txt");
        // A .txt file is neither a table nor data, so both the window and the name box must refuse
        // it.
        test::WriteAll(text, "V,2.5\r\n");
        test::Editor e;
        // Kept so the end of the test can show that the refused drops changed nothing.
        const QString name = e.main.nameBox()->text();
        QVERIFY(!DropFile(&e.main, text));
        QVERIFY(!DropFile(e.main.nameBox(), text));
        // Two tables at once: which one would be meant is not known.
        QMimeData two;
        // The files are never written; two of them are refused already at drag enter.
        two.setUrls({QUrl::fromLocalFile(dir.filePath("a.prg")), QUrl::fromLocalFile(dir.filePath("b.prg"))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QApplication::sendEvent(&e.main, &enter);
        QVERIFY(!enter.isAccepted());
        // A short wait lets any deferred handling run before showing that no dialog came and the
        // name stayed.
        QTest::qWait(20);
        QVERIFY(e.dialogs.requests.isEmpty());
        QCOMPARE(e.main.nameBox()->text(), name);
    }

private:
    // Created in init and released in cleanup, so its folder lasts exactly one test.
    std::unique_ptr<test::TempUserData> user_;
};

// Builds main(), which creates the application and runs every test slot of the class.
QTEST_MAIN(DesktopFilesTest)
#include "tst_desktop_files.moc"
