// The editor on any screen: it fits and scrolls, keeps its place between
// runs, paints every text in the chosen language from the start, keeps its
// previews and grid where they belong after Open and Save, and shows texts
// longer than their boxes whole.
#include "AppContext.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/Language.h"
#include "app/MemorySettingsStore.h"
#include "dialogs/ScriptedDialogs.h"
#include "widgets/CharacterFilter.h"
#include "widgets/SpreadGrid.h"
#include "windows/EditorWindow.h"
#include "windows/ReceiveWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

constexpr int kUnitRow = static_cast<int>(MeasureRow::Unit);

struct Editor {
    explicit Editor(MemorySettingsStore& store) : context{store, dialogs, {}}, main(context)
    {
        main.show();
        main.activateWindow();
        if (!QTest::qWaitForWindowActive(&main))
            qWarning("the editor window did not become active");
    }
    ScriptedDialogs dialogs;
    AppContext context;
    EditorWindow main;
};

// The sample program with one of its texts replaced, written to dir.
QString SampleWith(const QTemporaryDir& dir, const QByteArray& from, const QByteArray& to)
{
    QByteArray bytes = test::ReadAll(test::TestDataFile("editor/sample.prg"));
    if (!bytes.contains(from))
        qFatal("the sample has no %s", from.constData());
    bytes.replace(from, to);
    const QString path = dir.filePath("changed.prg");
    test::WriteAll(path, bytes);
    return path;
}

// Every text the window shows, in the order of its controls.
QStringList ShownTexts(const EditorWindow& window)
{
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    for (const QGroupBox* frame : window.findChildren<QGroupBox*>())
        texts << frame->title();
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        texts << button->text();
    for (const QAction* action : window.findChildren<QAction*>())
        texts << action->text();
    const SpreadGrid* grid = window.measureFieldsGrid();
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->verticalHeaderItem(row)->text();
    return texts;
}

bool IsWarned(const QLineEdit* box)
{
    return box->palette().color(QPalette::Base) == OverlongTextColour();
}

}  // namespace

class EditorScreenTest : public QObject {
    Q_OBJECT
private slots:
    void init() { SetLanguageBase(kEnglish); }

    // The offscreen screen (800 x 600) is smaller than the frames: the
    // window stays on it whole, the frames scroll, and the window can be
    // made larger or smaller.
    void fitsASmallScreenAndScrolls()
    {
        MemorySettingsStore store;
        Editor e(store);
        const QRect room = e.main.screen()->availableGeometry();
        QVERIFY2(room.contains(e.main.geometry()), "the window reaches past the screen");
        QVERIFY(e.main.menuBar()->isVisible());
        QVERIFY(e.main.minimumSize() != e.main.maximumSize());

        auto* area = e.main.findChild<QScrollArea*>("editorScrollArea");
        QVERIFY(area);
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        // The capacity line under the grid is reached by scrolling.
        QVERIFY(e.main.capacityLine()->visibleRegion().isEmpty());
        area->ensureWidgetVisible(e.main.capacityLine());
        QTRY_VERIFY(!e.main.capacityLine()->visibleRegion().isEmpty());
    }

    void placeIsKeptBetweenRuns()
    {
        MemorySettingsStore store;
        {
            Editor first(store);
            first.main.resize(640, 480);
            first.main.move(first.main.screen()->availableGeometry().topLeft() + QPoint(20, 30));
            QTRY_COMPARE(first.main.size(), QSize(640, 480));
            QVERIFY(first.main.close());
        }
        Editor second(store);
        QCOMPARE(second.main.size(), QSize(640, 480));
    }

    // Started in German: the capacity line and the batch display's title
    // are German from the first paint, before any click.
    void textsAreInTheStoredLanguageFromTheStart()
    {
        MemorySettingsStore store;
        store.set("language", QString::number(kGerman));
        store.set("defaultSettings", "0");
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        EditorWindow main(context);
        test::WhenModal<ReceiveWindow>([](ReceiveWindow* w) { w->reject(); });
        main.load();
        QCOMPARE(LanguageBase(), kGerman);
        QVERIFY(main.capacityLine()->text().startsWith(TxIn(kGerman, TextId::MaximumMeasurements) + ": "));
        QVERIFY(main.capacityLine()->text().endsWith("8500"));
        QCOMPARE(main.batchDisplay()->title(), TxIn(kGerman, TextId::BatchDisplay) + " 1");

        // Every other text as a window built in German has it.
        ScriptedDialogs otherDialogs;
        AppContext germanContext{store, otherDialogs, context.settings};
        EditorWindow builtInGerman(germanContext);
        QCOMPARE(ShownTexts(main), ShownTexts(builtInGerman));
    }

    // After Open the grid is back at its first column and the displays
    // show the program's first batch group; Save keeps the group shown
    // even when its check tidies a field of another group.
    void previewsAndGridFollowOpenAndSave()
    {
        test::TempUserData user;
        MemorySettingsStore store;
        Editor e(store);
        SpreadGrid* grid = e.main.measureFieldsGrid();
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        QVERIFY(grid->horizontalScrollBar()->value() > 0);

        // Batch field 7 (group 2) is a Text field with decimals: the
        // check on Save empties them.
        QTemporaryDir dir;
        const QString path =
            SampleWith(dir, "T,Latitude,5,9,4,,,,,,", "T,Latitude,5,9,4,,,,,,\r\nT,,,,,,,,,,\r\nT,Grade,1,5,2,,,,,,,A,B");
        e.dialogs.fileAnswers << path;
        QVERIFY(e.main.openTable());
        QCOMPARE(e.main.headerName(6)->text(), QString("Grade"));
        QCOMPARE(grid->horizontalScrollBar()->value(), 0);
        QCOMPARE(e.main.batchDisplay()->title(), QString("Batch Display 1"));
        QCOMPARE(e.main.previewName(0)->text(), QString("Plot"));

        e.dialogs.fileAnswers << dir.filePath("saved.prg");
        QVERIFY(e.main.saveTable());
        QVERIFY(e.main.program().headers[6].decimals.isEmpty());
        QCOMPARE(e.main.batchDisplay()->title(), QString("Batch Display 1"));
        QCOMPARE(e.main.previewName(0)->text(), QString("Plot"));
        QCOMPARE(e.main.previewName(1)->text(), QString("Owner"));
        QCOMPARE(e.main.previewFormat(0)->text(), QString("999"));
    }

    // A text a file holds longer than its box takes is shown whole and
    // marked, and saved whole: the check does not refuse it.
    void longTextsFromAFileAreShownWholeAndSavedWhole_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("box");  // the box or cell that holds it
        QTest::newRow("program name") << QByteArray("STAND1") << QByteArray("STAND1-NORTH") << "nameBox";
        QTest::newRow("description")
            << QByteArray("Thinning plot") << QByteArray("Thinning plot by the northern road") << "descriptionBox";
        QTest::newRow("batch field name") << QByteArray("T,Surveyor,") << QByteArray("T,Surveyor-in-chief,")
                                          << "headerName_2";
        QTest::newRow("measure unit") << QByteArray(",1,m,") << QByteArray(",1,m2xy,") << "unit of field 3";
    }

    void longTextsFromAFileAreShownWholeAndSavedWhole()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, box);
        test::TempUserData user;
        MemorySettingsStore store;
        Editor e(store);
        QTemporaryDir dir;
        e.dialogs.fileAnswers << SampleWith(dir, from, to);
        QVERIFY(e.main.openTable());

        e.dialogs.fileAnswers << dir.filePath("saved.prg");
        QVERIFY(e.main.saveTable());
        QVERIFY(e.dialogs.messages().isEmpty());
        QVERIFY(test::ReadAll(dir.filePath("saved.prg")).contains(to));
        if (box.startsWith("unit")) {
            SpreadGrid* grid = e.main.measureFieldsGrid();
            QCOMPARE(grid->text(3, kUnitRow), QString("m2xy"));
            QCOMPARE(grid->item(kUnitRow - 1, 2)->toolTip(), QString("m2xy"));
            return;
        }
        auto* shown = e.main.findChild<QLineEdit*>(box);
        QVERIFY(shown);
        QVERIFY(IsWarned(shown));
        QVERIFY(shown->text().size() > 10);
        QCOMPARE(shown->toolTip(), shown->text());

        // Cut to what the box takes, it is an ordinary box again.
        const int limit = box == "descriptionBox" ? 20 : 10;
        shown->setFocus();
        shown->end(false);
        while (shown->text().size() > limit)
            QTest::keyClick(shown, Qt::Key_Backspace);
        QVERIFY(!IsWarned(shown));
        QVERIFY(shown->toolTip().isEmpty());
        QTest::keyClick(shown, Qt::Key_X);
        QCOMPARE(shown->text().size(), limit);
    }
};

QTEST_MAIN(EditorScreenTest)
#include "tst_editor_screen.moc"
