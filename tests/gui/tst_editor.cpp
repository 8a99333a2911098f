/*
 * Drives the table editor window through its own controls: header slots, the measure grid and its
 * type rules, previews, validation on save, file open and save, unsaved-change questions, manuals,
 * and undo and redo. Most tests build a test::Editor, whose scripted dialogs record each request
 * and answer it from queued file, message and choice answers, so no real dialog appears. Modal
 * editors opened by a button are handled by WhenModal callbacks, registered before the click that
 * opens them. The program model returned by program() is checked alongside the widgets, and Bytes
 * writes it out, so undo and redo can be compared byte for byte.
 */
#include "AppContext.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "dialogs/ScriptedDialogs.h"
#include "document/ProgramDocument.h"
#include "app/AppPaths.h"
#include "app/DialogFolders.h"
#include "program/ProgramFile.h"
#include "app/Language.h"
#include "app/Manuals.h"
#include "app/MemorySettingsStore.h"
#include "widgets/PreviewFrames.h"
#include "widgets/Mnemonics.h"
#include "widgets/SpreadGrid.h"
#include "windows/EditorWindow.h"
#include "windows/GpsDataDialog.h"
#include "windows/ReceiveWindow.h"
#include "windows/ValueListDialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;
using R = MeasureRow;

namespace {

using test::Row;

using test::Editor;

using test::PickEntry;
using test::ReactivateAfterPopup;
using test::TypeInCell;
using test::TypeInto;

// type is an index into the column's Type list, so constants such as kDIA and kTXT are list
// positions.
void PickType(SpreadGrid* grid, int col, int type)
{
    PickEntry(grid->dropDown(col, Row(R::Type)), type);
}

// A program typed in: slot 3 Numeric of length 9 (too long), measure 1
// named but without type; everything else valid.
void TypeTwoFaults(Editor& e)
{
    TypeInto(e.main.headerName(3), "Plot");
    PickEntry(e.main.headerType(3), 0);
    TypeInto(e.main.headerLength(3), "9");
    TypeInCell(e.grid(), 1, Row(R::Name), "Species");
}

// ProgramFileBytes returns an optional. When the program cannot be written, a fixed marker is
// returned so comparisons still run, and any two unwritable programs compare equal.
QByteArray Bytes(const CaliperProgram& program)
{
    const auto bytes = ProgramFileBytes(program, kEnglish);
    return bytes ? *bytes : QByteArray("unwritable");
}

// The controls show the program as it is.
void VerifyShown(const Editor& e)
{
    // Covers every header slot and measure columns 1 through kMeasureSlots; measure columns count
    // from 1.
    const CaliperProgram& p = e.main.program();
    for (int slot = 0; slot < kHeaderSlots; ++slot) {
        QCOMPARE(e.main.headerName(slot)->text(), p.headers[slot].name);
        QCOMPARE(e.main.headerType(slot)->currentIndex(), p.headers[slot].kind);
        QCOMPARE(e.main.headerLength(slot)->text(), p.headers[slot].length);
    }
    for (int col = 1; col <= kMeasureSlots; ++col) {
        QCOMPARE(e.grid()->text(col, Row(R::Name)), p.measure(col).name);
        QCOMPARE(e.grid()->dropDownIndex(col, Row(R::Type)), p.measure(col).type);
    }
}

// Separators become "-" and mnemonic marks are stripped, so a whole menu can be compared as one
// list.
QStringList MenuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : WithoutMnemonic(a->text()));
    return texts;
}

}  // namespace

class EditorTest : public QObject {
    Q_OBJECT
private slots:
    // Every expected text below is English, so the language is set back before each test.
    void init() { SetLanguageBase(kEnglish); }

    void startUpStateMenusAndNewTable()
    {
        MemorySettingsStore store;
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        EditorWindow main(context);
        // Registered before load, because load with no files shows the receive window modally.
        test::WhenModal<ReceiveWindow>([](ReceiveWindow* w) { w->reject(); });
        main.load();
        main.show();

        QCOMPARE(main.windowTitle(), QString("Velkor Caliprog"));
        for (int slot = 0; slot < kHeaderSlots; ++slot) {
            QVERIFY(main.headerName(slot)->text().isEmpty());
            // -1 means no type chosen.
            QCOMPARE(main.headerType(slot)->currentIndex(), -1);
            QCOMPARE(WithoutMnemonic(main.valuesButton(slot)->text()), QString("Values"));
        }
        // Slot 0's type list has one entry more than slot 20's.
        QCOMPARE(main.headerType(0)->count(), 5);
        QCOMPARE(main.headerType(20)->count(), 4);
        QCOMPARE(main.treeNumberBox()->text(), QString("1"));
        // The tree number box holds "1" while it is hidden.
        QVERIFY(!main.treeNumberBox()->isVisible());
        QCOMPARE(main.capacityLine()->text(), QString("Maximum number of measurements: 8500"));
        QCOMPARE(main.batchDisplay()->title(), QString("Batch Display 1"));
        // The stored title keeps "&&", which is how a literal "&" is written in a Qt title.
        QCOMPARE(main.findChild<QGroupBox*>("batchFields12Frame")->title(), QString("Batch Fields 1 && 2"));

        QStringList titles;
        for (QAction* a : main.menuBar()->actions())
            titles << WithoutMnemonic(a->text());
        QCOMPARE(titles, (QStringList{"File", "Edit", "Transfers", "Settings", "Report", "Help"}));
        QCOMPARE(MenuTexts(main.findChild<QMenu*>("editMenu")), (QStringList{"Undo", "Redo"}));
        QCOMPARE(main.action("undoAction")->shortcut(), QKeySequence(QKeySequence::Undo));
        QCOMPARE(main.action("redoAction")->shortcut(), QKeySequence(QKeySequence::Redo));
        QVERIFY(!main.action("undoAction")->isEnabled());
        QCOMPARE(MenuTexts(main.findChild<QMenu*>("fileMenu")),
                 (QStringList{"New table", "Open table", "Save table", "Recent tables", "Stand view…",
                              "Export map…", "-", "Exit Caliprog"}));
        QCOMPARE(MenuTexts(main.findChild<QMenu*>("transfersMenu")),
                 (QStringList{"Send table to caliper", "Receive table from caliper"}));
        QCOMPARE(MenuTexts(main.findChild<QMenu*>("helpMenu")),
                 (QStringList{"About Velkor Caliprog", "Caliprog Help",
                              "Caliprog User Manual (Calipers and data collectors)"}));
        QVERIFY(!main.reportMenu()->actions().isEmpty());
        QCOMPARE(main.action("workbenchManualAction")->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(main.action("newTableAction")->shortcut(), QKeySequence(QKeySequence::New));
        QCOMPARE(main.action("openTableAction")->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(main.action("saveTableAction")->shortcut(), QKeySequence(QKeySequence::Save));
        // Exit uses Ctrl+Q itself, not a platform standard key.
        QCOMPARE(main.action("exitAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

        // Send starts with the file dialog of the load window's program.
        main.action("sendTableAction")->trigger();
        // No file answer is queued, so the dialog is cancelled and only its request is recorded.
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests[0].kind, ScriptedDialogs::Kind::OpenFile);
        dialogs.clear();

        main.action("newTableAction")->trigger();
        // A new table has no file yet, so the caption shows Noname.prg, and the capacity line has
        // no number.
        QCOMPARE(main.windowTitle(), QString("Velkor Caliprog [Noname.prg]"));
        QCOMPARE(main.capacityLine()->text(), QString("Maximum number of measurements: "));
        QVERIFY(dialogs.messages().isEmpty());  // nothing had changed
    }

    void headerBoxesRefuseWhatTheyCannotHold_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("comma in a name") << "name" << "Pi,ne" << "Pine";
        // Names are capped at 10 characters, so the 11th is dropped.
        QTest::newRow("name of 11") << "name" << "ABCDEFGHIJK" << "ABCDEFGHIJ";
        QTest::newRow("letter in a length") << "length" << "1a" << "1";
        // A length holds at most two digits.
        QTest::newRow("third digit in a length") << "length" << "123" << "12";
        // The sign and the point are both refused and only the digits stay, so "-1.5" becomes
        // "15".
        QTest::newRow("sign and point in decimals") << "decimals" << "-1.5" << "15";
        QTest::newRow("comma in the program name") << "program" << "ST,1" << "ST1";
        // The letter is refused and the box holds four digits, so "12a345" gives "12345" cut to
        // "1234".
        QTest::newRow("tree numbering") << "tree" << "12a345" << "1234";
    }
    void headerBoxesRefuseWhatTheyCannotHold()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        Editor e;
        // Slot 6 for the header boxes; anything other than the four names given picks the tree
        // number box.
        QLineEdit* target = box == "name"       ? e.main.headerName(6)
                            : box == "length"   ? e.main.headerLength(6)
                            : box == "decimals" ? e.main.headerDecimals(6)
                            : box == "program"  ? e.main.nameBox()
                                                : e.main.treeNumberBox();
        TypeInto(target, typed);
        QCOMPARE(target->text(), kept);
        const CaliperProgram& p = e.main.program();
        // The model must hold the same kept text as the box, not what was typed.
        const QString stored = box == "name"       ? p.headers[6].name
                               : box == "length"   ? p.headers[6].length
                               : box == "decimals" ? p.headers[6].decimals
                               : box == "program"  ? p.name
                                                   : p.treeNumberStart;
        QCOMPARE(stored, kept);
    }

    void gpsEntryLocksTheRowAndNumericUnlocksIt()
    {
        Editor e;
        EditorWindow& m = e.main;
        PickEntry(m.headerType(3), 1);  // Text, with a value
        // Registered before the click that opens the value editor; one value is typed and OK is
        // clicked.
        test::WhenModal<ValueListDialog>([](ValueListDialog* w) {
            w->list()->setText(1, 1, "Oak");
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(m.valuesButton(3), Qt::LeftButton);
        // A yellow Values button marks a slot that has a value list.
        QCOMPARE(ButtonColour(m.valuesButton(3)), QColor(255, 255, 0));

        // Entry 4 is the GPS kind. It relabels the button, disables the three boxes, clears the
        // value list and drops the yellow mark.
        PickEntry(m.headerType(3), 4);
        QCOMPARE(WithoutMnemonic(m.valuesButton(3)->text()), QString("Gps-data"));
        QVERIFY(!m.headerName(3)->isEnabled());
        QVERIFY(!m.headerLength(3)->isEnabled());
        QVERIFY(!m.headerDecimals(3)->isEnabled());
        QVERIFY(m.program().headers[3].values.firstIsBlank());
        QVERIFY(ButtonColour(m.valuesButton(3)) != QColor(255, 255, 0));

        // First opening: nothing picked, and OK without a pick changes nothing.
        test::WhenModal<GpsDataDialog>([](GpsDataDialog* w) {
            for (int k = 0; k < kGpsKinds; ++k)
                QVERIFY(!w->option(k)->isChecked());
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(m.valuesButton(3), Qt::LeftButton);
        QVERIFY(m.headerName(3)->text().isEmpty());

        test::WhenModal<GpsDataDialog>([](GpsDataDialog* w) {
            w->option(5)->click();  // Altitude
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(m.valuesButton(3), Qt::LeftButton);
        QCOMPARE(m.headerName(3)->text(), QString("Altitude"));
        // Picking a GPS kind fills the name, length and decimals that belong to it.
        QCOMPARE(m.headerLength(3)->text(), QString("6"));
        QCOMPARE(m.headerDecimals(3)->text(), QString("1"));
        // A header stores its GPS kind as text.
        QCOMPARE(m.program().headers[3].gpsKind, QString("5"));
        QCOMPARE(m.previewName(3)->text(), QString("Altitude"));

        // Opened again it preselects Altitude; Cancel after another pick keeps it.
        test::WhenModal<GpsDataDialog>([](GpsDataDialog* w) {
            QVERIFY(w->option(5)->isChecked());
            w->option(0)->click();
            QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(m.valuesButton(3), Qt::LeftButton);
        QCOMPARE(m.headerName(3)->text(), QString("Altitude"));

        // Back to Numeric: the three boxes open again and the button is Values again.
        PickEntry(m.headerType(3), 0);  // Numeric
        QCOMPARE(WithoutMnemonic(m.valuesButton(3)->text()), QString("Values"));
        QVERIFY(m.headerName(3)->isEnabled());
        QVERIFY(m.headerLength(3)->isEnabled());
        QVERIFY(m.headerDecimals(3)->isEnabled());
    }

    void backspaceOnATypeListEmptiesTheRow()
    {
        Editor e;
        EditorWindow& m = e.main;
        TypeInto(m.headerName(7), "Height");
        PickEntry(m.headerType(7), 0);
        TypeInto(m.headerLength(7), "5");
        TypeInto(m.headerDecimals(7), "1");
        // A batch display shows five slots, so slot 7 is preview 2 of display 2. Length 5 with 1
        // decimal gives the five-character format "999.9".
        QCOMPARE(m.previewFormat(2)->text(), QString("999.9"));
        QCOMPARE(m.previewName(2)->text(), QString("Height"));

        m.headerType(7)->setFocus();
        // Backspace on the type list resets the whole row to a default HeaderField and clears its
        // previews.
        QTest::keyClick(m.headerType(7), Qt::Key_Backspace);
        QCOMPARE(m.headerType(7)->currentIndex(), -1);
        QVERIFY(m.headerName(7)->text().isEmpty());
        QVERIFY(m.headerLength(7)->text().isEmpty());
        QVERIFY(m.headerDecimals(7)->text().isEmpty());
        QVERIFY(m.previewFormat(2)->text().isEmpty());
        QVERIFY(m.previewName(2)->text().isEmpty());
        QCOMPARE(m.program().headers[7], HeaderField());
    }

    void batchDisplayFollowsTheFocus()
    {
        Editor e;
        EditorWindow& m = e.main;
        for (int slot : {2, 10, 12, 14}) {
            TypeInto(m.headerName(slot), QStringLiteral("F%1").arg(slot));
            PickEntry(m.headerType(slot), 2);  // FreeText
            // A FreeText slot of length 3 previews as "ABC".
            TypeInto(m.headerLength(slot), "3");
        }
        m.headerName(0)->setFocus();
        // Slot 0 lies in display 1, which shows slots 0 to 4.
        QCOMPARE(m.batchDisplay()->title(), QString("Batch Display 1"));
        QCOMPARE(m.previewName(2)->text(), QString("F2"));

        m.headerName(13)->setFocus();
        // Slot 13 lies in display 3, slots 10 to 14; the unnamed slots 11 and 13 show empty lines.
        QCOMPARE(m.batchDisplay()->title(), QString("Batch Display 3"));
        const QStringList names = {"F10", "", "F12", "", "F14"};
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(m.previewName(k)->text(), names[k]);
            QCOMPARE(m.previewFormat(k)->text(), names[k].isEmpty() ? QString() : QString("ABC"));
        }
        // The length box of another group titles the display but does not redraw it.
        m.headerLength(2)->setFocus();
        QCOMPARE(m.batchDisplay()->title(), QString("Batch Display 1"));
        QCOMPARE(m.previewName(0)->text(), QString("F10"));
        // The type list pages it.
        m.headerType(2)->setFocus();
        QCOMPARE(m.previewName(0)->text(), QString());
        QCOMPARE(m.previewName(2)->text(), QString("F2"));
    }

    void gridSetsColumnsUpByType()
    {
        Editor e;
        SpreadGrid* g = e.grid();
        // Locked cells are painted this colour, so it must differ from the white of open cells.
        const QColor unused = UnusedCellColour();
        QVERIFY(unused != QColor(Qt::white));
        // 56 types per column; the last one, index 55, is CALC50.
        QCOMPARE(g->dropDown(1, Row(R::Type))->count(), 56);
        QCOMPARE(g->dropDown(30, Row(R::Type))->itemText(55), QString("CALC50"));

        // DIA: Length 3 and Unit mm fixed, Min. and Max. keep their texts.
        TypeInCell(g, 1, Row(R::Minimum), "50");
        TypeInCell(g, 1, Row(R::Maximum), "900");
        PickType(g, 1, kDIA);
        QCOMPARE(g->text(1, Row(R::Length)), QString("3"));
        QCOMPARE(g->text(1, Row(R::Unit)), QString("mm"));
        QCOMPARE(g->text(1, Row(R::Minimum)), QString("50"));
        QCOMPARE(g->text(1, Row(R::Maximum)), QString("900"));
        // DIA locks every row of this list.
        for (MeasureRow r : {R::Length, R::Decimals, R::Step, R::Unit, R::Default, R::List}) {
            QVERIFY(g->isLocked(1, Row(r)));
        }
        QCOMPARE(g->background(1, Row(R::Length)), unused);
        QVERIFY(!g->isLocked(1, Row(R::Minimum)));
        QCOMPARE(g->background(1, Row(R::Minimum)), QColor(Qt::white));

        // TXT after DIA: Length and Unit open and empty, the rest stays shut.
        PickType(g, 1, kTXT);
        for (MeasureRow r : {R::Length, R::Unit, R::List})
            QVERIFY(!g->isLocked(1, Row(r)));
        QVERIFY(g->text(1, Row(R::Length)).isEmpty());
        QVERIFY(g->text(1, Row(R::Unit)).isEmpty());
        for (MeasureRow r : {R::Decimals, R::Minimum, R::Maximum, R::Step, R::Default}) {
            QVERIFY(g->isLocked(1, Row(r)));
            QVERIFY(g->text(1, Row(r)).isEmpty());
            QCOMPARE(g->background(1, Row(r)), unused);
        }

        // CALC3 after INPUT keeps Length 8, open to typing, and opens Unit.
        PickType(g, 2, kINPUT);
        // kFirstCalc + 2 is the third calc entry, CALC3. The length 8 set by INPUT stays.
        PickType(g, 2, kFirstCalc + 2);
        QCOMPARE(g->text(2, Row(R::Length)), QString("8"));
        QVERIFY(!g->isLocked(2, Row(R::Length)));
        QVERIFY(!g->isLocked(2, Row(R::Unit)));
        QCOMPARE(WithoutMnemonic(g->button(2, Row(R::List))->text()), QString("Calc"));

        // GPS: the List button opens the GPS data dialog, preselecting UTC time.
        PickType(g, 3, kGPS);
        QCOMPARE(WithoutMnemonic(g->button(3, Row(R::List))->text()), QString("Gps-data"));
        // In a GPS column, the Length cell takes at most two typed characters.
        QCOMPARE(g->typingLimit(3, Row(R::Length)), 2);
        test::WhenModal<GpsDataDialog>([](GpsDataDialog* w) {
            // A GPS column that was never set has option 0 preselected.
            QVERIFY(w->option(0)->isChecked());
            w->option(2)->click();
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(g->button(3, Row(R::List)), Qt::LeftButton);
        // Option 2 fills the name, length and decimals for its kind and stores the kind number in
        // the model.
        QCOMPARE(g->text(3, Row(R::Name)), QString("Longitude"));
        QCOMPARE(g->text(3, Row(R::Length)), QString("10"));
        QCOMPARE(g->text(3, Row(R::Decimals)), QString("4"));
        QCOMPARE(e.main.program().measure(3).gpsKind, 2);
        // Cancel in the dialog leaves the field.
        test::WhenModal<GpsDataDialog>([](GpsDataDialog* w) {
            QVERIFY(w->option(2)->isChecked());
            QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(g->button(3, Row(R::List)), Qt::LeftButton);
        QCOMPARE(g->text(3, Row(R::Name)), QString("Longitude"));

        // A NUM column's list is kept apart: the List button opens the editor
        // with items of at most 8 characters.
        PickType(g, 4, kNUM);
        test::WhenModal<ValueListDialog>([](ValueListDialog* w) {
            // The list number is the column plus 25, so column 4 edits list 29.
            QCOMPARE(w->listNumber(), 4 + 25);
            QCOMPARE(w->list()->typingLimit(1, 1), 8);
            w->list()->setText(1, 1, "Pine");
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(g->button(4, Row(R::List)), Qt::LeftButton);
        // Yellow marks the column's list as filled.
        QCOMPARE(ButtonColour(g->button(4, Row(R::List))), QColor(255, 255, 0));
    }

    void backspaceInTheTypeCellClearsTheColumn()
    {
        Editor e;
        SpreadGrid* g = e.grid();
        TypeInCell(g, 5, Row(R::Name), "Dia");
        PickType(g, 5, kDIA);
        TypeInCell(g, 5, Row(R::Minimum), "7");
        TypeInCell(g, 5, Row(R::SampleFrequency), "2");
        // Typed into rows that DIA leaves open, so clearing must reach them too.
        TypeInCell(g, 5, Row(R::AskIf), "1>2");

        g->dropDown(5, Row(R::Type))->setFocus();
        QTest::keyClick(g->dropDown(5, Row(R::Type)), Qt::Key_Backspace);
        QCOMPARE(g->dropDownIndex(5, Row(R::Type)), -1);
        // Rows 1 to 12 apart from Type and List must be empty, open and white.
        for (int row = 1; row <= 12; ++row) {
            if (row == Row(R::Type) || row == Row(R::List))
                continue;
            QVERIFY2(g->text(5, row).isEmpty(), qPrintable(QString::number(row)));
            QVERIFY(!g->isLocked(5, row));
            QCOMPARE(g->background(5, row), QColor(Qt::white));
        }
        QVERIFY(!g->isLocked(5, Row(R::List)));
        QCOMPARE(e.main.program().measure(5).type, kNoType);
        // With the column cleared, the capacity line is back at the start-up figure.
        QCOMPARE(e.main.capacityLine()->text(), QString("Maximum number of measurements: 8500"));
    }

    void signAndPointOnlyWhereDigitsAreNot_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("kept");
        // "-5.2" is typed in each row. Min., Step and Sample frequency refuse the sign and the
        // point, leaving "52"; Default keeps all of it.
        QTest::newRow("Min.") << Row(R::Minimum) << "52";
        QTest::newRow("Step") << Row(R::Step) << "52";
        QTest::newRow("Sample frequency") << Row(R::SampleFrequency) << "52";
        QTest::newRow("Default") << Row(R::Default) << "-5.2";
    }
    void signAndPointOnlyWhereDigitsAreNot()
    {
        QFETCH(int, row);
        QFETCH(QString, kept);
        Editor e;
        TypeInCell(e.grid(), 1, row, "-5.2");
        QCOMPARE(e.grid()->text(1, row), kept);
        QCOMPARE(e.main.program().measure(1).cell(static_cast<MeasureRow>(row)), kept);
    }

    void capacityLineAndMeasureDisplay()
    {
        Editor e;
        SpreadGrid* g = e.grid();
        TypeInCell(g, 1, Row(R::Name), "Species");
        PickType(g, 1, kTXT);
        TypeInCell(g, 2, Row(R::Name), "Dia");
        PickType(g, 2, kMDIA);
        TypeInCell(g, 3, Row(R::Name), "Height");
        PickType(g, 3, kNUM);
        TypeInCell(g, 3, Row(R::Length), "5");
        TypeInCell(g, 3, Row(R::Unit), "dm");
        // The capacity follows the three typed measures.
        QCOMPARE(e.main.capacityLine()->text(), QString("Maximum number of measurements: 3090"));

        MeasurePreview* d = e.main.measureDisplay();
        // The display shows the column edited last, column 3.
        QCOMPARE(d->pageLabel()->text(), QString("3"));
        QCOMPARE(d->nameLine()->text(), QString("Height"));
        QCOMPARE(d->valueLine()->text(), QString("99999"));
        QCOMPARE(d->unitLine()->text(), QString("dm"));

        // ">" runs 1, 2, 3 and wraps; MDIA keeps the TXT sample.
        QStringList seen;
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(d->pageButton(), Qt::LeftButton);
            // Each click adds one "page:name:value:unit" line, after the page has moved on.
            seen << d->pageLabel()->text() + ":" + d->nameLine()->text() + ":" + d->valueLine()->text()
                        + ":" + d->unitLine()->text();
        }
        QCOMPARE(seen, (QStringList{"1:Species:<  >:", "2:Dia:<  >:mm", "3:Height:99999:dm",
                                    "1:Species:<  >:"}));

        // A click in column 7 shows slot 7, or slot 1 while it has no name.
        const QRect cell = g->visualItemRect(g->item(Row(R::Name) - 1, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(d->pageLabel()->text(), QString("2"));
        // Column 7 is scrolled into view before its Unit cell is clicked. It has no name, so page
        // 1 shows.
        g->scrollToItem(g->item(0, 6));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualItemRect(g->item(Row(R::Unit) - 1, 6)).center());
        QCOMPARE(d->pageLabel()->text(), QString("1"));
    }

    // Names and list values are shown as written: "<A>" is a text, not a
    // tag that would leave the line blank.
    void displayShowsTextsAsWritten()
    {
        Editor e;
        TypeInto(e.main.headerName(0), "<A>");
        PickEntry(e.main.headerType(0), 1);  // Text
        test::WhenModal<ValueListDialog>([](ValueListDialog* w) {
            w->list()->setText(1, 1, "<A>");
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(e.main.valuesButton(0), Qt::LeftButton);
        // Makes the window active again after the modal editor, so the next click reaches it.
        ReactivateAfterPopup(&e.main);
        // The click on the name box puts slot 0 in the header previews.
        QTest::mouseClick(e.main.headerName(0), Qt::LeftButton);

        SpreadGrid* g = e.grid();
        TypeInCell(g, 1, Row(R::Name), "<A>");
        PickType(g, 1, kTXT);
        test::WhenModal<ValueListDialog>([](ValueListDialog* w) {
            w->list()->setText(1, 1, "<b>B");
            QTest::mouseClick(w->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(g->button(1, Row(R::List)), Qt::LeftButton);
        ReactivateAfterPopup(&e.main);
        // The length gives the TXT column a value sample to show.
        TypeInCell(g, 1, Row(R::Length), "8");

        MeasurePreview* d = e.main.measureDisplay();
        QCOMPARE(e.main.previewName(0)->text(), QString("<A>"));
        // A text sample is the first list value inside "< " and " >".
        QCOMPARE(e.main.previewFormat(0)->text(), QString("< <A> >"));
        QCOMPARE(d->nameLine()->text(), QString("<A>"));
        QCOMPARE(d->valueLine()->text(), QString("< <b>B >"));
        for (QLabel* line : {e.main.previewName(0), e.main.previewFormat(0), d->nameLine(), d->valueLine()}) {
            // Something is drawn: the line is not all its background.
            const QImage drawn = line->grab().toImage();
            bool ink = false;
            for (int y = 0; y < drawn.height() && !ink; ++y)
                for (int x = 0; x < drawn.width() && !ink; ++x)
                    ink = drawn.pixel(x, y) != drawn.pixel(0, 0);
            // The failure names the label and its text.
            QVERIFY2(ink, qPrintable(line->objectName() + ": " + line->text()));
        }
    }

    void validationFailureFocusesItsControl()
    {
        Editor e;
        TypeTwoFaults(e);
        QVERIFY(!e.main.saveTable());
        // Validation stops the save before any file dialog, so the message is the only request.
        QCOMPARE(e.dialogs.requests.size(), 1);  // the message, no file dialog
        const auto message = e.dialogs.messages().at(0);
        QCOMPARE(message.text, QString("Length must be 1..8"));
        QCOMPARE(message.icon, MessageIcon::Exclamation);
        // The failing box takes the focus.
        QCOMPARE(QApplication::focusWidget(), e.main.headerLength(3));

        // With the header right, the measure field's rule speaks.
        TypeInto(e.main.headerLength(3), "3");
        e.dialogs.clear();
        QVERIFY(!e.main.saveTable());
        QCOMPARE(e.dialogs.messages().at(0).text, QString("Type is required field"));
        // For a measure field, the grid takes the focus, with the failing cell active: column 1,
        // row Type.
        QCOMPARE(QApplication::focusWidget(), e.grid());
        QCOMPARE(e.grid()->activeColumn(), 1);
        QCOMPARE(e.grid()->activeRow(), Row(R::Type));

        // A grid cell: the grid takes the focus with the cell active.
        PickType(e.grid(), 1, kNUM);
        TypeInCell(e.grid(), 1, Row(R::Length), "3");
        TypeInCell(e.grid(), 1, Row(R::Decimals), "0");
        TypeInCell(e.grid(), 1, Row(R::Maximum), "100");
        // The focus is moved away first, so the check shows the save itself moves it back to the
        // grid.
        e.main.headerName(0)->setFocus();
        e.dialogs.clear();
        QVERIFY(!e.main.saveTable());
        QCOMPARE(e.dialogs.messages().at(0).text, QString("Max. field exceeds current maximum length"));
        QCOMPARE(QApplication::focusWidget(), e.grid());
        QCOMPARE(e.grid()->activeColumn(), 1);
        QCOMPARE(e.grid()->activeRow(), Row(R::Maximum));
    }

    void validationOfALockedBoxPointsAtGpsData()
    {
        Editor e;
        e.dialogs.fileAnswers << test::TestDataFile("editor/gps-kind-9.prg");
        QVERIFY(e.main.openTable());
        // The file's first slot is a GPS slot, so its length box is locked.
        QVERIFY(!e.main.headerLength(0)->isEnabled());
        e.main.nameBox()->setFocus();
        QVERIFY(!e.main.saveTable());
        QCOMPARE(e.dialogs.messages().last().text,
                 QString("Choose the GPS datum of this field with the Gps-data button."));
        // The failing box is disabled, so the focus goes to the Values button that can fix it.
        QCOMPARE(QApplication::focusWidget(), e.main.valuesButton(0));

        // A stored kind the dialog does not know preselects nothing.
        test::WhenModal<GpsDataDialog>([](GpsDataDialog* w) {
            for (int k = 0; k < kGpsKinds; ++k)
                QVERIFY(!w->option(k)->isChecked());
            w->reject();
        });
        QTest::mouseClick(e.main.valuesButton(0), Qt::LeftButton);
        // Rejecting the dialog keeps the unknown stored kind.
        QCOMPARE(e.main.program().headers[0].gpsKind, QString("9"));
    }

    void saveCancelledThenSavedAndOpenedAgain()
    {
        // A temporary user folder for the copies this test saves.
        test::TempUserData user;
        Editor e;
        e.dialogs.fileAnswers << test::TestDataFile("editor/sample.prg");
        QVERIFY(e.main.openTable());
        const QString opened = QDir::toNativeSeparators(test::TestDataFile("editor/sample.prg"));
        QCOMPARE(e.main.windowTitle(), QString("Velkor Caliprog [%1]").arg(opened));
        QCOMPARE(e.main.headerName(1)->text(), QString("Owner"));
        QCOMPARE(e.main.headerType(21)->currentIndex(), 1);
        QCOMPARE(ButtonColour(e.main.valuesButton(1)), QColor(255, 255, 0));
        QCOMPARE(WithoutMnemonic(e.main.valuesButton(4)->text()), QString("Gps-data"));
        QCOMPARE(e.grid()->text(2, Row(R::Unit)), QString("mm"));
        QCOMPARE(ButtonColour(e.grid()->button(1, Row(R::List))), QColor(255, 255, 0));
        QCOMPARE(e.main.measureDisplay()->nameLine()->text(), QString("Species"));
        QCOMPARE(e.main.capacityLine()->text(), QString("Maximum number of measurements: 3777"));
        QCOMPARE(e.main.previewName(0)->text(), QString("Plot"));
        QCOMPARE(e.main.previewFormat(0)->text(), QString("999"));
        // A table just opened counts as unchanged.
        QVERIFY(!e.main.isModified());

        // Cancelling the save dialog writes nothing and keeps the caption.
        e.dialogs.clear();
        // No file answer is queued, so the save dialog is cancelled. saveTable always asks, even
        // for a table opened from disk.
        QVERIFY(!e.main.saveTable());
        QCOMPARE(e.dialogs.requests.size(), 1);
        QCOMPARE(e.dialogs.requests[0].kind, ScriptedDialogs::Kind::SaveFile);
        QCOMPARE(e.main.windowTitle(), QString("Velkor Caliprog [%1]").arg(opened));

        TypeInto(e.main.headerName(0), "Plot no");
        QVERIFY(e.main.isModified());
        // The target has no extension; saving adds .prg, as the caption shows.
        const QString target = user.file("copy");
        e.dialogs.fileAnswers << target;
        QVERIFY(e.main.saveTable());
        QCOMPARE(e.main.windowTitle(),
                 QString("Velkor Caliprog [%1]").arg(QDir::toNativeSeparators(target + ".prg")));
        QVERIFY(!e.main.isModified());

        // There is no question here, since the table was saved just before.
        e.main.newTable();
        QVERIFY(e.main.headerName(0)->text().isEmpty());
        e.dialogs.fileAnswers << target + ".prg";
        QVERIFY(e.main.openTable());
        QCOMPARE(e.main.headerName(0)->text(), QString("Plot no"));
        QCOMPARE(e.main.program().measure(3).name, QString("Height"));

        // A dot in the name is no extension.
        e.dialogs.fileAnswers << user.file("Kuvio 12.5");
        QVERIFY(e.main.saveTable());
        QVERIFY(QFile::exists(user.file("Kuvio 12.5.prg")));
        QVERIFY(!QFile::exists(user.file("Kuvio 12.5")));
    }

    // A table the editor saved, and each ready table, opens as a table when
    // it is handed to the window (named on the command line, dropped):
    // its W lines are the caliper's words, no lot records.
    void savedAndReadyTablesOpenWhenHandedOver()
    {
        test::TempUserData user;
        Editor e;
        e.dialogs.fileAnswers << test::TestDataFile("editor/sample.prg");
        QVERIFY(e.main.openTable());
        const QString saved = user.file("saved.prg");
        e.dialogs.fileAnswers << saved;
        QVERIFY(e.main.saveTable());
        // A saved table holds W lines such as "W,1,1,".
        QVERIFY(test::ReadAll(saved).contains("\r\nW,1,1,"));

        const QDir ready(AppPaths::ReadyTablesDir());
        // The table just saved and two ready tables, each handled the same way.
        for (const QString& path : {saved, ready.filePath("inventory.prg"), ready.filePath("stock.prg")}) {
            e.main.newTable();
            e.dialogs.clear();
            // openFile must open each one as a table without any dialog.
            QVERIFY2(e.main.openFile(path), qPrintable(path));
            QVERIFY2(e.dialogs.requests.isEmpty(), qPrintable(path));
            QCOMPARE(e.main.document()->path(), path);
        }
    }

    // Open offers the ready tables to a user without tables of their own;
    // a ready table saved under a new name keeps its program identity.
    void readyTableKeepsItsIdentity()
    {
        test::TempUserData user;
        Editor e;
        e.dialogs.fileAnswers << AppPaths::ReadyTablesDir() + "/inventory.prg";
        QVERIFY(e.main.openTable());
        // The first open request falls back to the ready tables folder.
        QCOMPARE(e.dialogs.requests[0].fallbackFolder, AppPaths::ReadyTablesDir());
        QCOMPARE(e.main.program().measure(4).name, QString("Species"));
        TypeInto(e.main.descriptionBox(), "Stand 7 in 2026");
        e.dialogs.fileAnswers << user.file("my inventory.prg");
        QVERIFY(e.main.saveTable());
        // Save proposes the user's own folder, never the installed table.
        const QString proposed = e.dialogs.requests.last().proposedName;
        // The proposal keeps the ready table's file name but must not point inside the installed
        // data.
        QVERIFY2(!IsInstalledDataPath(proposed) && proposed.endsWith("/inventory.prg"), qPrintable(proposed));
        const QByteArray saved = test::ReadAll(user.file("my inventory.prg"));
        // The first line keeps the INVENTORY name from the ready table and carries the typed
        // description.
        QVERIFY2(saved.startsWith("V,2.5,INVENTORY,Stand 7 in 2026,0,1,1,0000,"), saved.left(60).constData());
    }

    void unreadableOrBrokenFilesAreReported()
    {
        Editor e;
        TypeInto(e.main.headerName(0), "Mine");
        e.main.headerName(0)->setFocus();
        // The typed change raises the unsaved-changes question; No lets the open go on.
        e.dialogs.messageAnswers << QMessageBox::No;
        e.dialogs.fileAnswers << "/nonexistent/folder/x.prg";
        // The read fails and the table shown stays as it was, with its typed text and plain
        // caption.
        QVERIFY(!e.main.openTable());
        QCOMPARE(e.dialogs.messages().last().text,
                 QString("The file %1 cannot be read.").arg(QDir::toNativeSeparators("/nonexistent/folder/x.prg")));
        QCOMPARE(e.main.headerName(0)->text(), QString("Mine"));
        QCOMPARE(e.main.windowTitle(), QString("Velkor Caliprog"));

        e.dialogs.clear();
        // The change is still there, so the question comes again and is answered the same way.
        e.dialogs.messageAnswers << QMessageBox::No;
        e.dialogs.fileAnswers << test::TestDataFile("editor/stops-at-line-4.prg");
        // A file that breaks partway still opens. Fields before the break are filled, later ones
        // stay empty, and a message says where reading stopped.
        QVERIFY(e.main.openTable());
        QCOMPARE(e.main.program().measure(1).name, QString("Species"));
        QVERIFY(e.main.program().measure(3).name.isEmpty());
        QVERIFY(e.dialogs.messages().last().text.contains("only up to line 4"));
    }

    void unsavedChangesAreOfferedForSaving()
    {
        Editor e;
        // Nothing changed: no question.
        e.main.newTable();
        // Nothing had changed, so no question.
        QVERIFY(e.dialogs.messages().isEmpty());

        TypeTwoFaults(e);
        e.dialogs.messageAnswers << QMessageBox::Cancel;
        e.main.newTable();
        QCOMPARE(e.dialogs.messages().size(), 1);
        // The question comes with the question icon; Cancel keeps the typed table.
        QCOMPARE(e.dialogs.messages()[0].icon, MessageIcon::Question);
        QCOMPARE(e.dialogs.messages()[0].text, TxIn(kEnglish, 380));
        QCOMPARE(e.main.headerName(3)->text(), QString("Plot"));

        // Yes saves, and the validation still comes first.
        e.dialogs.clear();
        e.dialogs.messageAnswers << QMessageBox::Yes;
        e.main.newTable();
        // Yes tries to save: the second message is the validation fault, and the table stays.
        QCOMPARE(e.dialogs.messages().size(), 2);
        QCOMPARE(e.dialogs.messages()[1].text, QString("Length must be 1..8"));
        QCOMPARE(e.main.headerName(3)->text(), QString("Plot"));

        // Closing the window asks too; Cancel keeps it open.
        e.dialogs.clear();
        e.dialogs.messageAnswers << QMessageBox::Cancel;
        // close() returns false while the question is cancelled.
        QVERIFY(!e.main.close());
        QVERIFY(e.main.isVisible());

        e.dialogs.messageAnswers << QMessageBox::No;
        e.main.newTable();
        // No discards the edits and gives an unchanged new table.
        QVERIFY(e.main.headerName(3)->text().isEmpty());
        QVERIFY(!e.main.isModified());
        QCOMPARE(e.main.windowTitle(), QString("Velkor Caliprog [Noname.prg]"));

        TypeInto(e.main.descriptionBox(), "changed");
        e.dialogs.clear();
        e.dialogs.messageAnswers << QMessageBox::No;
        // Closing after a new change asks once; No lets the window close.
        QVERIFY(e.main.close());
        QCOMPARE(e.dialogs.messages().size(), 1);
    }

    void yesAndNoButtonsSpeakTheLanguage()
    {
        // German for this test only.
        test::LanguageGuard german(kGerman);
        Editor e;  // installs the button texts
        // A plain QMessageBox, not one from the window, so the check shows the texts hold for any
        // box.
        QMessageBox box(QMessageBox::Question, "Velkor Caliprog", TxIn(kGerman, 380),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(WithoutMnemonic(box.button(QMessageBox::Yes)->text()), QString("Ja"));
        QCOMPARE(WithoutMnemonic(box.button(QMessageBox::No)->text()), QString("Nein"));
        QCOMPARE(WithoutMnemonic(box.button(QMessageBox::Cancel)->text()), TxIn(kGerman, 131));
    }

    void focusReturnsToTheRememberedControl()
    {
        Editor e;
        TypeInto(e.main.headerLength(4), "5");
        // A click on the Values button of another row focuses the button;
        // when the editor closes, the length box has the focus again.
        test::WhenModal<ValueListDialog>([](ValueListDialog* w) { w->reject(); });
        QTest::mouseClick(e.main.valuesButton(0), Qt::LeftButton);
        ReactivateAfterPopup(&e.main);
        // The focus comes back after the modal editor closes, so the check retries.
        QTRY_COMPARE(QApplication::focusWidget(), e.main.headerLength(4));
        QCOMPARE(e.main.rememberedControl(), e.main.headerLength(4));
    }

    void manualsOpenInTheirLanguageOrEnglish()
    {
        QTemporaryDir dir;
        // The manual files exist only by name, with a few bytes each. The workbench manual is
        // there only in English, the calipers manual only in German.
        test::WriteAll(dir.filePath(ManualFileName(Manual::Workbench, kEnglish)), "%PDF");
        test::WriteAll(dir.filePath(ManualFileName(Manual::Calipers, kGerman)), "%PDF");
        Editor e;
        const QString opened = dir.filePath("opened.log");
        // The opener script appends each path it is given as a line to opened.log, standing in for
        // the system viewer.
        e.main.setManuals(dir.path(), test::WriteScript(dir.filePath("opener.sh"),
                                                        "printf '%s\\n' \"$1\" >> '" + opened.toUtf8() + "'"));
        // German from here on, so the lookup must fall back to English for the workbench manual.
        test::LanguageGuard german(kGerman);
        // F1 opens the workbench manual; only the English file exists, so that path is logged.
        QTest::keyClick(&e.main, Qt::Key_F1);
        const QByteArray english = (dir.filePath("Caliprog User Manual PC 1000.pdf") + "\n").toUtf8();
        QTRY_COMPARE(test::ReadAll(opened), english);
        e.main.action("calipersManualAction")->trigger();
        const QString calipers = dir.filePath("Caliprog User Manual Calipers and Data collectors 3000.pdf");
        // The calipers manual is found in German, and its path is added as the second line.
        QTRY_COMPARE(test::ReadAll(opened), english + (calipers + "\n").toUtf8());
        QVERIFY(e.dialogs.messages().isEmpty());

        QFile::remove(dir.filePath(ManualFileName(Manual::Workbench, kEnglish)));
        e.main.action("workbenchManualAction")->trigger();
        // With no workbench manual in any language, a message names the file that was sought.
        QCOMPARE(e.dialogs.messages().size(), 1);
        QCOMPARE(e.dialogs.messages()[0].text,
                 TxIn(kGerman, 384).arg("Caliprog User Manual PC 3000.pdf"));
        // A short wait gives any late opener call time to write; the log still has two lines.
        QTest::qWait(100);
        QCOMPARE(test::ReadAll(opened).count('\n'), 2);
    }

    // Not a test: the picture of the window for the documentation, taken when
    // Each kind of edit is one step: undone, the program is byte for byte
    // as before; redone, as after; undone back to the saved program, there
    // is nothing left to save.
    void undoAndRedoRestoreTheProgram()
    {
        Editor e;
        e.dialogs.fileAnswers << test::TestDataFile("editor/sample.prg");
        QVERIFY(e.main.openTable());
        QAction* undo = e.main.action("undoAction");
        QAction* redo = e.main.action("redoAction");
        // The program as opened, which undoing every step must bring back.
        const QByteArray opened = Bytes(e.main.program());

        // Each entry is one edit of a different kind, run on its own.
        const std::vector<std::pair<const char*, std::function<void()>>> edits = {
            {"header name", [&] { TypeInto(e.main.headerName(1), "Stand"); }},
            {"header kind", [&] { PickEntry(e.main.headerType(2), 1); }},
            {"measure cell", [&] { TypeInCell(e.grid(), 2, Row(R::Name), "Dbh"); }},
            {"measure type", [&] { PickType(e.grid(), 3, kTXT); }},
            {"value list", [&] {
                 test::WhenModal<ValueListDialog>([](ValueListDialog* w) {
                     w->list()->setText(1, 2, "Birch");
                     QTest::mouseClick(w->okButton(), Qt::LeftButton);
                 });
                 QTest::mouseClick(e.grid()->button(1, Row(R::List)), Qt::LeftButton);
                 ReactivateAfterPopup(&e.main);
             }},
        };
        for (const auto& [name, edit] : edits) {
            const QByteArray before = Bytes(e.main.program());
            // The edit must change the bytes. One undo must give exactly the bytes before it, and
            // one redo the bytes after it, with the widgets matching each time.
            edit();
            const QByteArray after = Bytes(e.main.program());
            QVERIFY2(after != before, name);
            undo->trigger();
            QVERIFY2(Bytes(e.main.program()) == before, name);
            VerifyShown(e);
            redo->trigger();
            QVERIFY2(Bytes(e.main.program()) == after, name);
            VerifyShown(e);
        }

        // Undoing every step returns the opened program, which then counts as unchanged, so a new
        // table asks nothing.
        while (undo->isEnabled())
            undo->trigger();
        QCOMPARE(Bytes(e.main.program()), opened);
        QVERIFY(!e.main.isModified());
        e.dialogs.clear();
        e.main.newTable();
        QVERIFY(e.dialogs.messages().isEmpty());
    }

    void aNewEditDropsWhatCouldBeRedone()
    {
        Editor e;
        TypeInto(e.main.headerName(0), "Plot");
        e.main.action("undoAction")->trigger();
        QVERIFY(e.main.action("redoAction")->isEnabled());
        // A new edit after an undo empties the redo history; slot 0 stays undone.
        TypeInto(e.main.headerName(1), "Owner");
        QVERIFY(!e.main.action("redoAction")->isEnabled());
        QVERIFY(e.main.program().headers[0].name.isEmpty());
        QCOMPARE(e.main.program().headers[1].name, QString("Owner"));
    }

    // The keys reach the window's Undo and Redo even from a box, and what
    // was typed in one go is one step.
    void undoKeysWorkFromATypingBox()
    {
        Editor e;
        TypeInto(e.main.headerName(0), "Plot");
        TypeInto(e.main.headerName(1), "Stand");
        QVERIFY(e.main.isModified());
        // Sent to the box, the key still reaches the window's Undo: the first press undoes only
        // the last box's typing.
        QTest::keySequence(e.main.headerName(1), QKeySequence::Undo);
        QVERIFY(e.main.headerName(1)->text().isEmpty());
        QCOMPARE(e.main.program().headers[0].name, QString("Plot"));
        // A second press undoes the first box; the table is then unchanged.
        QTest::keySequence(e.main.headerName(1), QKeySequence::Undo);
        QVERIFY(e.main.program().headers[0].name.isEmpty());
        QVERIFY(!e.main.isModified());
        // Redo from a box brings back the first typing.
        QTest::keySequence(e.main.headerName(0), QKeySequence::Redo);
        QCOMPARE(e.main.headerName(0)->text(), QString("Plot"));
        QVERIFY(e.main.isModified());
    }

    // CALIPROG_SCREENSHOT names the file to write (run under Xvfb).
    void screenshot()
    {
        const QString target = qEnvironmentVariable("CALIPROG_SCREENSHOT");
        // Skipped unless the variable names a target file.
        if (target.isEmpty())
            QSKIP("CALIPROG_SCREENSHOT is not set");
        Editor e;
        e.dialogs.fileAnswers << test::TestDataFile("editor/sample.prg");
        QVERIFY(e.main.openTable());
        e.main.headerName(1)->setFocus();
        // A short wait lets the window lay out and paint before it is grabbed.
        QTest::qWait(200);
        QVERIFY(e.main.grab().save(target));
    }
};

// Builds main(), which creates the application and runs every test slot of the class.
QTEST_MAIN(EditorTest)
#include "tst_editor.moc"
