/*
 * GUI tests of the program editor window, driven by simulated wheel turns, key presses, clipboard
 * pastes and modal dialogs as a user would. Each test builds an Editor fixture, which either opens
 * the sample program through a scripted file answer or starts empty. The test then works the
 * header kind drop-downs, the Type drop-downs in the grid and the cell editors. Checks read back
 * the window's held program, its modified flag, the focus widget and the undo stack. Scripted
 * dialogs record every request and use up the answers queued before an action, so tests clear them
 * between phases. Data rows encode a header slot as itself and a grid column as its negative.
 */
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/Language.h"
#include "program/ProgramFile.h"
#include "widgets/SpreadGrid.h"
#include "windows/EditorWindow.h"
#include "windows/GpsDataDialog.h"
#include "windows/ValueListDialog.h"
#include "text/NextField.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

using namespace caliprog;
using namespace caliprog::gui;
using R = MeasureRow;

namespace {

using test::Row;

// The editor shown and active, holding tests/data/editor/sample.prg: header
// slot 1 Owner TXT (State, Private), slot 4 Latitude GPS, lot slot 21 Stand
// TXT (Pine, Mixed); grid column 1 Species TXT, 2 Diameter DIA (Min 50,
// Max 999), 3 Height NUM (length 4, decimals 1, Max 99, Step 1, unit m).
struct Editor : test::Editor {
    // With sample set, the queued file answer is what openTable() receives for its file dialog, so
    // the sample program loads without any real dialog.
    explicit Editor(bool sample = true)
    {
        if (sample) {
            dialogs.fileAnswers << test::TestDataFile("editor/sample.prg");
            if (!main.openTable())
                qWarning("sample.prg did not open");
            // Clearing here keeps the dialog traffic of the open out of what a test later counts
            // in e.dialogs.requests.
            dialogs.clear();
        }
    }
    // The drop-down that sits in the Type row of grid column col.
    QComboBox* typeCell(int col) const { return grid()->dropDown(col, Row(R::Type)); }
};

// A wheel turned over the widget, as the window system delivers it: to the
// window at that point, passed on from the widget under it to its parents
// until one takes it. Negative notches turn it towards the user.
void TurnWheel(QWidget* over, int notches, Qt::Orientation orientation = Qt::Vertical)
{
    // The event is delivered to the top-level window, so the position is given in window
    // coordinates, while the global position comes from the same centre point.
    QWidget* window = over->window();
    const QPoint centre = over->rect().center();
    // One notch is 120 units of angle delta, so -2 notches give (0, -240) vertically or (-240, 0)
    // horizontally.
    const QPoint delta = orientation == Qt::Vertical ? QPoint(0, 120 * notches) : QPoint(120 * notches, 0);
    QWheelEvent wheel(over->mapTo(window, centre), over->mapToGlobal(centre), QPoint(), delta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Straight to notify(), as the key and mouse events of QTest go: sendEvent()
    // would take the event for one the program sent itself.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // Giving the QWindow rather than the widget lets the application route the wheel to the widget
    // under the point and then on to its parents, as for real input.
    qApp->notify(window->windowHandle(), &wheel);
}

// Keys pressed one after another wherever the focus is, or in the list of
// the drop-down while it is open.
void Press(QComboBox* box, const QList<int>& keys)
{
    // Each entry is a key combined with its modifiers, for example Alt+Down built with
    // toCombined() in the data rows.
    for (const int combined : keys) {
        const QKeyCombination key = QKeyCombination::fromCombined(combined);
        // While the drop-down's popup list is shown, keys belong to the list view, not to the
        // widget that had the focus before it opened.
        const bool open = box->view()->isVisible();
        QWidget* target = open ? box->view() : QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
        // A key that closed the popup hands activation back to the editor window, so that the next
        // key reaches the focus widget.
        if (open && !box->view()->isVisible())
            test::ReactivateAfterPopup(box->window());
    }
}

// Starts typing into a grid cell and leaves its editor open.
void StartTyping(SpreadGrid* grid, int col, int row, const QString& text)
{
    grid->setFocus();
    grid->setActiveCell(col, row);
    // Only the first character goes to the grid, which must open a cell editor in response, as the
    // check below requires.
    QTest::keyClicks(grid, text.left(1));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The cell editor has to be a QLineEdit placed on the grid's viewport; any other focus widget
    // means typing went somewhere else.
    QVERIFY2(editor && editor->parent() == grid->viewport(), "no cell editor opened");
    // The rest goes into the open editor; for "999" that is "9" to the grid and "99" to the
    // editor, and nothing is committed.
    QTest::keyClicks(editor, text.mid(1));
}

// Lists which of the eight property rows of a column are unlocked, always in this fixed order,
// because the data rows compare whole lists and the order matters.
QList<R> OpenRows(const SpreadGrid* grid, int col)
{
    QList<R> open;
    for (const R row : {R::Length, R::Decimals, R::Minimum, R::Maximum, R::Step, R::Unit, R::Default, R::List})
        if (!grid->isLocked(col, Row(row)))
            open << row;
    return open;
}

}  // namespace

// Required so that QTest::addColumn<QList<R>> can carry lists of rows as test data.
Q_DECLARE_METATYPE(QList<MeasureRow>)

class EditorInputTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so that message texts compared below are always the English
    // ones.
    void init() { SetLanguageBase(kEnglish); }

    // --- A type changes only by a deliberate choice ---------------------------

    void wheelOverAClosedDropDownChangesNothing_data()
    {
        // Non-negative is a header slot; -2 means the Type drop-down of grid column 2.
        QTest::addColumn<int>("slot");  // a header slot, or -column for the grid
        QTest::newRow("batch kind TXT") << 1;
        QTest::newRow("batch kind GPS") << 4;
        QTest::newRow("lot kind TXT") << 21;
        QTest::newRow("grid type DIA") << -2;
        QTest::newRow("grid type NUM") << -3;
    }
    void wheelOverAClosedDropDownChangesNothing()
    {
        QFETCH(int, slot);
        Editor e;
        // The box is a closed drop-down, either a header kind or a grid Type cell.
        QComboBox* box = slot >= 0 ? e.main.headerType(slot) : e.typeCell(-slot);
        const int shown = box->currentIndex();
        const CaliperProgram before = e.main.program();
        // The focus goes elsewhere first, so the wheel hits a drop-down that has neither focus nor
        // an open list.
        e.main.nameBox()->setFocus();
        // The turns run both ways and add up to +1 notch, so a single step in either direction
        // would show up.
        for (const int notches : {-1, -1, 1, 1, 1})
            TurnWheel(box, notches);
        QCOMPARE(box->currentIndex(), shown);
        QCOMPARE(e.main.program(), before);
        QVERIFY(!e.main.isModified());
        QCOMPARE(QApplication::focusWidget(), e.main.nameBox());
        if (slot < 0) {
            // The wheel went on to the grid, which scrolls as usual.
            QScrollBar* across = e.grid()->horizontalScrollBar();
            // The grid has to be wider than its view; otherwise a scroll value of zero would prove
            // nothing.
            QVERIFY(across->maximum() > 0);
            // Two notches sideways make a delta of (-240, 0), which should move the grid's
            // horizontal bar while the drop-down stays as it was.
            TurnWheel(box, -2, Qt::Horizontal);
            QVERIFY(across->value() > 0);
            QCOMPARE(box->currentIndex(), shown);
        }
    }

    void arrowKeysMoveOnAndOnlyAnOpenedListChooses_data()
    {
        // For grid rows the keys start on the Name cell, so the first Down reaches the Type
        // drop-down.
        QTest::addColumn<int>("slot");  // a header slot whose kind has the focus, or -column: its Name cell
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("chosen");   // the drop-down's position afterwards
        QTest::addColumn<QString>("focus");  // "name", "type", "length" (grid), "next" or "previous" (header)
        const int down = Qt::Key_Down;
        const int up = Qt::Key_Up;
        const int altDown = (Qt::ALT | Qt::Key_Down).toCombined();
        const int altUp = (Qt::ALT | Qt::Key_Up).toCombined();
        const int enter = Qt::Key_Return;
        // The second Down leaves the Type cell for Length and keeps the type DIA.
        QTest::newRow("grid: Down, Down from Name") << -2 << QList<int>{down, down} << kDIA << "length";
        QTest::newRow("grid: back Up, Up") << -2 << QList<int>{down, down, up, up} << kDIA << "name";
        QTest::newRow("grid: Page Down on Type") << -3 << QList<int>{down, Qt::Key_PageDown} << kNUM << "length";
        QTest::newRow("grid: Home, End, a letter")
            << -2 << QList<int>{down, Qt::Key_End, Qt::Key_Home, Qt::Key_C} << kDIA << "type";
        // Alt+Down opens the list, Down moves one entry in it, and Enter chooses that entry, so
        // only this path changes the type.
        QTest::newRow("grid: Alt+Down opens") << -2 << QList<int>{down, altDown, down, enter} << kMDIA << "type";
        QTest::newRow("grid: Alt+Up opens") << -2 << QList<int>{down, altUp, up, enter} << kTXT << "type";
        QTest::newRow("grid: F4 opens") << -3 << QList<int>{down, Qt::Key_F4, down, enter} << kTXT << "type";
        // Down on a header kind moves the focus to the next slot's kind; position 1 is what the
        // slot already holds, so nothing changes.
        QTest::newRow("header: Down") << 1 << QList<int>{down} << 1 << "next";
        QTest::newRow("header: Page Up") << 21 << QList<int>{Qt::Key_PageUp} << 1 << "previous";
        QTest::newRow("header: Home, End, a letter")
            << 1 << QList<int>{Qt::Key_End, Qt::Key_Home, Qt::Key_F} << 1 << "type";
        QTest::newRow("header: Alt+Down opens") << 1 << QList<int>{altDown, down, enter} << 2 << "type";
        // Space opens the list of slot 21, and Up then Enter choose position 0, one above the
        // stored 1.
        QTest::newRow("header: Space opens") << 21 << QList<int>{Qt::Key_Space, up, enter} << 0 << "type";
    }
    void arrowKeysMoveOnAndOnlyAnOpenedListChooses()
    {
        QFETCH(int, slot);
        QFETCH(QList<int>, keys);
        QFETCH(int, chosen);
        QFETCH(QString, focus);
        Editor e;
        const bool grid = slot < 0;
        const int col = -slot;
        QComboBox* box = grid ? e.typeCell(col) : e.main.headerType(slot);
        const int before = box->currentIndex();
        if (grid) {
            // The grid gets the focus with Name active, so the keys travel through the cells as
            // they would in use.
            e.grid()->setFocus();
            e.grid()->setActiveCell(col, Row(R::Name));
        } else {
            box->setFocus();
        }
        Press(box, keys);

        QCOMPARE(box->currentIndex(), chosen);
        // The stored type or kind must equal the drop-down position, which shows that the position
        // is the stored code.
        const int stored = grid ? e.main.program().measure(col).type : e.main.program().headers[slot].kind;
        QCOMPARE(stored, chosen);
        // The window counts as modified exactly when the chosen position differs from the one
        // before.
        QCOMPARE(e.main.isModified(), chosen != before);
        QWidget* expected = nullptr;
        if (focus == "type")
            expected = box;
        else if (focus == "next" || focus == "previous")
            expected = e.main.headerType(slot + (focus == "next" ? 1 : -1));
        else
            expected = e.grid();
        QCOMPARE(QApplication::focusWidget(), expected);
        // Once the focus is back on the grid, the active cell shows whether the keys ended on Name
        // or on Length.
        if (grid && focus != "type") {
            QCOMPARE(e.grid()->activeColumn(), col);
            QCOMPARE(e.grid()->activeRow(), Row(focus == "name" ? R::Name : R::Length));
        }
    }

    void undoBringsBackWhatAChosenTypeEmptied_data()
    {
        QTest::addColumn<int>("slot");  // a header slot, or -column
        QTest::addColumn<int>("position");
        // Each pick empties cells of the old type; the row names list what is lost.
        QTest::newRow("DIA to INPUT: Min., Max.") << -2 << kINPUT;
        QTest::newRow("NUM to DIA: decimals, step, unit") << -3 << kDIA;
        QTest::newRow("TXT to NUM: value list") << -1 << kNUM;
        QTest::newRow("batch TXT to FTXT: value list") << 1 << 2;
        QTest::newRow("lot TXT to DATE: value list") << 21 << 2;
        QTest::newRow("batch GPS to NUM: datum") << 4 << 0;
    }
    void undoBringsBackWhatAChosenTypeEmptied()
    {
        QFETCH(int, slot);
        QFETCH(int, position);
        Editor e;
        const CaliperProgram opened = e.main.program();
        test::PickEntry(slot < 0 ? e.typeCell(-slot) : e.main.headerType(slot), position);
        QVERIFY(e.main.program() != opened);

        // Ctrl+Z is sent to the main window, and a single undo has to restore every cell the type
        // change emptied.
        QTest::keyClick(&e.main, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(e.main.program(), opened);
        QVERIFY(!e.main.isModified());
        if (slot < 0) {
            const int col = -slot;
            const MeasureField& field = opened.measure(col);
            QCOMPARE(e.typeCell(col)->currentIndex(), field.type);
            // Text and lock state both come back for each property row, not only the values.
            for (const R row : {R::Decimals, R::Minimum, R::Maximum, R::Step, R::Unit}) {
                QCOMPARE(e.grid()->text(col, Row(row)), field.cell(row));
                QCOMPARE(e.grid()->isLocked(col, Row(row)), field.isLocked(row));
            }
            // A yellow List button is the mark of a filled value list and has to match the opened
            // field's flag.
            QCOMPARE(ButtonColour(e.grid()->button(col, Row(R::List))) == QColor(255, 255, 0), field.listMarked);
        } else {
            QCOMPARE(e.main.headerType(slot)->currentIndex(), opened.headers[slot].kind);
            // A header's values button is yellow exactly when its first value is not blank.
            QCOMPARE(ButtonColour(e.main.valuesButton(slot)) == QColor(255, 255, 0),
                     !opened.headers[slot].values.firstIsBlank());
        }
    }

    // --- What is being typed counts ------------------------------------------

    void commandsSeeTheCellBeingTyped_data()
    {
        QTest::addColumn<QString>("command");
        // With length 2 the three digits of "999" exceed the column; with length 3 they fit.
        QTest::addColumn<QString>("length");  // of the column, whose Max. 99 is saved
        QTest::addColumn<QString>("outcome");
        // The prompt asked before a table with unsaved changes is discarded.
        const QString asked = TxIn(kEnglish, static_cast<int>(TextId::UnsavedChanges));
        QTest::newRow("Save refuses") << "save" << "2" << "Max. field exceeds current maximum length";
        QTest::newRow("Save writes") << "save" << "3" << "written";
        QTest::newRow("New asks") << "new" << "2" << asked;
        QTest::newRow("Open asks") << "open" << "2" << asked;
        QTest::newRow("Exit asks") << "exit" << "2" << asked;
        QTest::newRow("closing asks") << "close" << "2" << asked;
        QTest::newRow("Send") << "send" << "2" << "file dialog";
    }
    void commandsSeeTheCellBeingTyped()
    {
        QFETCH(QString, command);
        QFETCH(QString, length);
        QFETCH(QString, outcome);
        test::TempUserData user;
        QTemporaryDir dir;
        const QString path = dir.filePath("height.prg");
        Editor e(false);
        test::TypeInCell(e.grid(), 1, Row(R::Name), "Height");
        test::PickEntry(e.typeCell(1), kNUM);
        test::TypeInCell(e.grid(), 1, Row(R::Length), length);
        test::TypeInCell(e.grid(), 1, Row(R::Maximum), "99");
        // The first save makes the window unmodified, so only the uncommitted "999" can make it
        // modified again.
        e.dialogs.fileAnswers << path;
        QVERIFY(e.main.saveTable());
        QVERIFY(!e.main.isModified());
        e.dialogs.clear();

        // Leaves "999" sitting uncommitted in the Max. cell editor when the command runs.
        StartTyping(e.grid(), 1, Row(R::Maximum), "999");
        if (command == "save")
            e.dialogs.fileAnswers << path;
        // Cancel answers the unsaved-changes prompt, so New, Open, Exit and closing all stop and
        // the window stays.
        e.dialogs.messageAnswers << QMessageBox::Cancel;
        QWidget* editor = QApplication::focusWidget();
        if (command == "save")
            QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        else if (command == "new")
            QTest::keyClick(editor, Qt::Key_N, Qt::ControlModifier);
        else if (command == "open")
            QTest::keyClick(editor, Qt::Key_O, Qt::ControlModifier);
        else if (command == "exit")
            QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
        else if (command == "close")
            e.main.close();
        else
            e.main.action("sendTableAction")->trigger();

        // Each command must commit the open cell editor first, so the program holds "999"
        // afterwards.
        QCOMPARE(e.main.program().measure(1).maximum, QString("999"));
        QCOMPARE(e.grid()->text(1, Row(R::Maximum)), QString("999"));
        // Committing also closes the cell editor; a visible line edit left on the viewport means
        // it stayed open.
        for (const QLineEdit* open : e.grid()->viewport()->findChildren<QLineEdit*>())
            QVERIFY2(!open->isVisible(), "the cell editor is still open");
        QVERIFY(e.main.isVisible());
        QVERIFY(!e.dialogs.requests.isEmpty());
        const ScriptedDialogs::Request first = e.dialogs.requests.first();
        if (outcome == "written") {
            QCOMPARE(first.kind, ScriptedDialogs::Kind::SaveFile);
            const auto read = ReadProgramFile(path, kEnglish);
            QVERIFY(read);
            QCOMPARE(read->program.measure(1).maximum, QString("999"));
            QVERIFY(!e.main.isModified());
        } else if (outcome == "file dialog") {
            QCOMPARE(first.kind, ScriptedDialogs::Kind::OpenFile);
        } else {
            QCOMPARE(first.kind, ScriptedDialogs::Kind::Message);
            QCOMPARE(first.text, outcome);
            // After Cancel, or after a refused save, no further dialog follows, for example no
            // file dialog.
            QCOMPARE(e.dialogs.requests.size(), 1);
        }
    }

    // --- No dead ends ----------------------------------------------------------

    void aTypeOpensTheCellsItNeedsWhateverCameBefore_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<R>>("open");
        // Every calculated type opens the same four rows.
        const QList<R> calc = {R::Length, R::Decimals, R::Unit, R::List};
        QTest::newRow("GPS -> CALC1") << kGPS << kFirstCalc << calc;
        QTest::newRow("INPUT -> CALC3") << kINPUT << kFirstCalc + 2 << calc;
        QTest::newRow("DIA -> CALC50") << kDIA << kLastMeasureType << calc;
        QTest::newRow("DIA -> TXT") << kDIA << kTXT << QList<R>{R::Length, R::Unit, R::List};
        QTest::newRow("DIA -> INPUT") << kDIA << kINPUT << QList<R>{R::Decimals, R::List};
        QTest::newRow("GPS -> NUM")
            << kGPS << kNUM
            << QList<R>{R::Length, R::Decimals, R::Minimum, R::Maximum, R::Step, R::Unit, R::Default, R::List};
        QTest::newRow("CALC1 -> DIA") << kFirstCalc << kDIA << QList<R>{R::Minimum, R::Maximum};
        QTest::newRow("TXT -> GPS") << kTXT << kGPS << QList<R>{R::List};
    }
    void aTypeOpensTheCellsItNeedsWhateverCameBefore()
    {
        QFETCH(int, before);
        QFETCH(int, type);
        QFETCH(QList<R>, open);
        Editor e(false);
        SpreadGrid* g = e.grid();
        test::TypeInCell(g, 1, Row(R::Name), "Field");
        test::PickEntry(e.typeCell(1), before);
        // A GPS column gets a datum through its List button before the switch, so the switch
        // starts from a complete GPS field.
        if (before == kGPS) {
            // WhenModal is set up before the click, because the dialog blocks inside that click.
            test::WhenModal<GpsDataDialog>([](GpsDataDialog* w) {
                w->option(1)->click();
                QTest::mouseClick(w->okButton(), Qt::LeftButton);
            });
            QTest::mouseClick(g->button(1, Row(R::List)), Qt::LeftButton);
        }
        test::PickEntry(e.typeCell(1), type);
        // OpenRows gives its rows in fixed order, so the data lists are written in that same
        // order.
        QCOMPARE(OpenRows(g, 1), open);
        for (const R row : open)
            if (row != R::List)
                QCOMPARE(g->background(1, Row(row)), QColor(Qt::white));
        // An open cell takes typing.
        const R first = open.first();
        // When List is the only open row, as for TXT to GPS, there is no cell to type into.
        if (first != R::List) {
            test::TypeInCell(g, 1, Row(first), "5");
            QCOMPARE(e.main.program().measure(1).cell(first), QString("5"));
        }
    }

    void aGpsFieldWithoutItsDatumPointsAtGpsData_data()
    {
        QTest::addColumn<int>("slot");  // a header slot, or -column
        QTest::newRow("batch field") << 7;
        QTest::newRow("lot field") << 23;
        QTest::newRow("measure field") << -4;
    }
    void aGpsFieldWithoutItsDatumPointsAtGpsData()
    {
        QFETCH(int, slot);
        Editor e(false);
        QPushButton* gpsData = nullptr;
        if (slot >= 0) {
            test::TypeInto(e.main.headerName(slot), "Where");
            // Lot slots take GPS at position 3 and batch slots at position 4.
            test::PickEntry(e.main.headerType(slot), IsLotSlot(slot) ? 3 : 4);
            gpsData = e.main.valuesButton(slot);
        } else {
            test::TypeInCell(e.grid(), -slot, Row(R::Name), "Where");
            test::PickEntry(e.typeCell(-slot), kGPS);
            gpsData = e.grid()->button(-slot, Row(R::List));
        }
        e.main.nameBox()->setFocus();
        // Ctrl+S is refused by the check before any file dialog is shown.
        QTest::keyClick(e.main.nameBox(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(e.dialogs.requests.size(), 1);  // the message, no file dialog
        QCOMPARE(e.dialogs.messages().at(0).text,
                 QString("Choose the GPS datum of this field with the Gps-data button."));
        if (slot >= 0) {
            // The message points the user at the control: the values button in the header, or the
            // List cell of the grid column.
            QCOMPARE(QApplication::focusWidget(), gpsData);
        } else {
            QCOMPARE(QApplication::focusWidget(), e.grid());
            QCOMPARE(e.grid()->activeColumn(), -slot);
            QCOMPARE(e.grid()->activeRow(), Row(R::List));
        }

        // The button it names mends it.
        test::WhenModal<GpsDataDialog>([](GpsDataDialog* w) {
            w->option(5)->click();
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(gpsData, Qt::LeftButton);
        e.dialogs.clear();
        // With no file answer queued, the save dialog comes back cancelled, so saveTable() returns
        // false, but the check no longer blocks it.
        QVERIFY(!e.main.saveTable());  // cancelled at the file dialog
        QCOMPARE(e.dialogs.requests.size(), 1);
        QCOMPARE(e.dialogs.requests.at(0).kind, ScriptedDialogs::Kind::SaveFile);
    }

    // --- Pasted text -------------------------------------------------------------

    // Text copied from a spreadsheet brings its line break (and tabs): in
    // every box and cell each becomes a space, and the saved table reads
    // back line for line.
    void pastedLineBreaksBecomeSpaces_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("shown");
        // "Sp\r\nPine\t" gives "Sp", two spaces, "Pine" and a space; the Name cell keeps no
        // trailing space and the Unit cell keeps only "Sp ".
        QTest::newRow("program name") << "name" << "Sp  Pine ";
        QTest::newRow("description") << "description" << "Sp  Pine ";
        QTest::newRow("header name") << "header" << "Sp  Pine ";
        QTest::newRow("measure name cell") << "Name" << "Sp  Pine";
        QTest::newRow("unit cell") << "Unit" << "Sp ";
        QTest::newRow("Ask If cell") << "AskIf" << "Sp  Pine ";
    }
    void pastedLineBreaksBecomeSpaces()
    {
        QFETCH(QString, target);
        QFETCH(QString, shown);
        test::TempUserData user;
        Editor e;
        // A carriage return, a line feed and a tab, as copied from a spreadsheet cell.
        QApplication::clipboard()->setText("Sp\r\nPine\t");
        QLineEdit* box = nullptr;
        if (target == "name")
            box = e.main.nameBox();
        else if (target == "description")
            box = e.main.descriptionBox();
        else if (target == "header")
            box = e.main.headerName(0);
        // Plain boxes take the paste directly; grid cells need their editor open first.
        if (box) {
            box->setFocus();
            box->selectAll();
            QTest::keySequence(box, QKeySequence::Paste);
            QCOMPARE(box->text(), shown);
        } else {
            const R row = target == "Name" ? R::Name : target == "Unit" ? R::Unit : R::AskIf;
            // Typing "x" opens the editor of column 3, and selectAll() then lets the paste replace
            // it.
            StartTyping(e.grid(), 3, Row(row), "x");
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor);
            editor->selectAll();
            QTest::keySequence(editor, QKeySequence::Paste);
            QCOMPARE(editor->text(), shown);
            QTest::keyClick(editor, Qt::Key_Return);
            // QTRY_COMPARE polls until the committed text shows in the cell or the wait runs out.
            QTRY_COMPARE(e.grid()->text(3, Row(row)), shown);
        }

        // Saved, the table reads back whole (a condition of words is no
        // condition: the check refuses it, as it would typed).
        const CaliperProgram held = e.main.program();
        // Only the Ask If target should leave text in that field; every other target leaves it
        // empty.
        QCOMPARE(held.measure(3).askIf, target == "AskIf" ? shown : QString());
        if (target == "AskIf")
            return;
        e.dialogs.fileAnswers << user.file("pasted.prg");
        e.main.saveTable();
        const auto read = ReadProgramFile(user.file("pasted.prg"), kEnglish);
        QVERIFY(read);
        QCOMPARE(read->stop.reason, ReadStop::None);
        // Names come back trimmed, so the comparison is with the held name after TrimBlanks.
        QCOMPARE(read->program.headers[0].name, TrimBlanks(held.headers[0].name).toString());
        QCOMPARE(read->program.measure(3).name, TrimBlanks(held.measure(3).name).toString());
        QCOMPARE(read->program.measure(3).unit, TrimBlanks(held.measure(3).unit).toString());
        // Fields the paste did not touch read back as they were in the sample.
        QCOMPARE(read->program.headers[1].name, QString("Owner"));
        QCOMPARE(read->program.measure(2).name, QString("Diameter"));
    }

    // --- Save and the undo steps ---------------------------------------------------

    // The check before saving tidies a TXT field's cells and a Text field's
    // decimals; that is no step of the user's to undo.
    void saveAddsNoUndoStep()
    {
        test::TempUserData user;
        Editor e(false);
        test::TypeInCell(e.grid(), 1, Row(R::Name), "Species");
        test::PickEntry(e.typeCell(1), kTXT);
        test::TypeInCell(e.grid(), 1, Row(R::Length), "8");
        // The value list dialog is modal, so its filling is queued up before the List button is
        // clicked.
        test::WhenModal<ValueListDialog>([](ValueListDialog* w) {
            w->list()->setText(1, 1, "Pine");
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(e.grid()->button(1, Row(R::List)), Qt::LeftButton);
        // Activation goes back to the editor window after the modal dialog closes.
        test::ReactivateAfterPopup(&e.main);
        QCOMPARE(e.main.program().measure(1).values.item(1), QString("Pine"));

        e.dialogs.fileAnswers << user.file("species.prg");
        // The save runs the tidying check, and afterwards the window is unmodified.
        QVERIFY(e.main.saveTable());
        QVERIFY(!e.main.isModified());
        // One undo takes back the last edit, the list item, and no more.
        e.main.action("undoAction")->trigger();
        QVERIFY(e.main.program().measure(1).values.item(1).isEmpty());
        QCOMPARE(e.main.program().measure(1).type, kTXT);
        QVERIFY(e.main.isModified());
        // Redo returns to the saved state, so the window counts as unmodified again.
        e.main.action("redoAction")->trigger();
        QCOMPARE(e.main.program().measure(1).values.item(1), QString("Pine"));
        QVERIFY(!e.main.isModified());
        // Saved again unchanged: still nothing to undo beyond the user's steps.
        e.dialogs.fileAnswers << user.file("species.prg");
        // A second save of the same table also pushes nothing, so one undo again removes just the
        // list item.
        QVERIFY(e.main.saveTable());
        e.main.action("undoAction")->trigger();
        QVERIFY(e.main.program().measure(1).values.item(1).isEmpty());
    }
};

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(EditorInputTest)
#include "tst_editor_input.moc"
