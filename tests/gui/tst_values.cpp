/*
 * Drives ValueListDialog on list 3 of a CaliperProgram the way a user would: by keys and clicks on
 * its SpreadGrid, with file dialogs answered by ScriptedDialogs. The Values fixture fills the
 * program, opens the dialog and makes it active. The helpers open a cell editor with F2 and type,
 * or press a button's Alt mnemonic while the editor is open. Edits live in the grid until OK
 * copies them into the program, so the tests compare grid rows (rowTexts) and program items
 * (items) separately.
 */
#include "AppContext.h"
#include "TestSupport.h"
#include "dialogs/ScriptedDialogs.h"
#include "program/CaliperProgram.h"
#include "app/Language.h"
#include "app/MemorySettingsStore.h"
#include "widgets/Mnemonics.h"
#include "widgets/SpreadGrid.h"
#include "windows/ValueListDialog.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

// The editor opened as the main window opens it, on list 3 (header slot 2).
struct Values {
    MemorySettingsStore store;
    ScriptedDialogs dialogs;
    AppContext context{store, dialogs, {}};
    // The list the dialog edits; after OK the tests read the results from here.
    CaliperProgram program;
    // A pointer, so the dialog is built only after the constructor has filled the program.
    std::unique_ptr<ValueListDialog> window;

    // The limit defaults to kValueItemLength; the data rows of commaRefusedAndTypingLimit pass 10
    // or 8.
    explicit Values(const QStringList& items = {}, int limit = kValueItemLength)
    {
        for (int i = 0; i < items.size(); ++i)
            program.list(3).setItem(i + 1, items[i]);
        // The dialog is created after the items are set, so its grid starts with them.
        window = std::make_unique<ValueListDialog>(context, program);
        window->setTypingLimit(limit);
        window->setListNumber(3);
        window->setFieldName("Species");
        window->show();
        window->activateWindow();
        // Key clicks reach the grid only once the window is active. A failed wait only warns, so a
        // later check is the one that fails.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the value list editor did not become active");
    }
    SpreadGrid* rows() const { return window->list(); }
    // The items are in column 1, rows 1 to kValueItems of the grid.
    QStringList rowTexts() const
    {
        QStringList texts;
        for (int row = 1; row <= kValueItems; ++row)
            texts << rows()->text(1, row);
        return texts;
    }
    // Reads the program, not the grid, so this shows what OK or Cancel left behind.
    QStringList items() const
    {
        QStringList texts;
        for (int i = 1; i <= kValueItems; ++i)
            texts << program.list(3).item(i);
        return texts;
    }
};

// Pads to kValueItems entries. Tests pass "" for empty items and " " where rows after a loaded
// file's last line are expected to show a single space.
QStringList Padded(QStringList texts, const QString& filler)
{
    while (texts.size() < kValueItems)
        texts << filler;
    return texts;
}

void TypeInRow(SpreadGrid* grid, int row, const QString& text)
{
    // The grid needs focus so that F2 opens its cell editor.
    grid->setFocus();
    grid->setActiveCell(1, row);
    QTest::keyClick(grid, Qt::Key_F2);
    // The cell editor is found as the focus widget, since F2 moves focus to it.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY2(editor, "no cell editor opened");
    // Selecting all first makes the typed text replace the cell's old text.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits and closes the editor on its next turn.
    const QPointer<QLineEdit> closing(editor);
    // The QPointer turns null once the editor is deleted; QTRY_VERIFY processes events until that
    // happens.
    QTRY_VERIFY(!closing);
}

// Opens the row's editor and types the text, leaving the editor open.
QLineEdit* StartTyping(SpreadGrid* grid, int row, const QString& text)
{
    grid->setFocus();
    grid->setActiveCell(1, row);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // No editor means nothing is typed and null is returned; callers check this.
    if (editor)
        QTest::keyClicks(editor, text);
    return editor;
}

// Alt and the button's mnemonic letter, typed where the focus is. The
// button clicks itself a moment later, as it shows itself pressed.
void PressMnemonic(QPushButton* button)
{
    // mnemonic() takes the letter after the marker, e.g. "&OK" gives Alt+O.
    const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
    QVERIFY2(!mnemonic.isEmpty(), qPrintable(button->text()));
    // The key goes to the focus widget, the open cell editor, so the mnemonic is tested while
    // typing.
    QTest::keyClick(QApplication::focusWidget(), mnemonic[0].key(), Qt::AltModifier);
}

}  // namespace

class ValuesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, so captions start in English.
    void init() { SetLanguageBase(kEnglish); }

    void blankRowKeepsItsPlaceAndIsNotSaved()
    {
        QTemporaryDir dir;
        Values v({"Old"});
        QCOMPARE(v.rowTexts(), Padded({"Old"}, ""));
        // Row 1 is overwritten, row 3 gets text with outer spaces, and row 2 stays blank.
        TypeInRow(v.rows(), 1, "Pine");
        TypeInRow(v.rows(), 3, "  Spruce  ");
        // The answer has no extension; the file read back below is species.lst, so the save adds
        // ".lst".
        v.dialogs.fileAnswers << dir.filePath("species");
        QTest::mouseClick(v.window->saveButton(), Qt::LeftButton);
        QCOMPARE(v.dialogs.requests.last().proposedName, QString("Species.lst"));
        // The blank row 2 is left out of the file, the outer spaces of Spruce are kept, and each
        // line ends in CRLF.
        QCOMPARE(test::ReadAll(dir.filePath("species.lst")), QByteArray("Pine\r\n  Spruce  \r\n"));

        QTest::mouseClick(v.window->okButton(), Qt::LeftButton);
        QVERIFY(!v.window->isVisible());
        // After OK the blank row keeps its place as empty item 2, so Spruce stays in slot 3.
        QCOMPARE(v.items(), Padded({"Pine", "", "Spruce"}, ""));
    }

    void allBlankSavesAnEmptyFile()
    {
        QTemporaryDir dir;
        Values v;
        v.dialogs.fileAnswers << dir.filePath("empty.lst");
        // With every row blank, saveList still writes a file, zero bytes long, and says nothing.
        v.window->saveList();
        QVERIFY(QFileInfo::exists(dir.filePath("empty.lst")));
        QCOMPARE(test::ReadAll(dir.filePath("empty.lst")), QByteArray());
        QVERIFY(v.dialogs.messages().isEmpty());
    }

    void shortFileLoadedOverTenRows()
    {
        const QStringList ten = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
        Values v(ten);
        v.dialogs.fileAnswers << test::TestDataFile("editor/three.lst");
        QTest::mouseClick(v.window->loadButton(), Qt::LeftButton);
        // A three-line file replaces all ten old rows: rows 4 to kValueItems show a space, not the
        // old "d" to "j".
        QCOMPARE(v.rowTexts(), Padded({"Pine", "Spruce", "Birch"}, " "));
        QCOMPARE(v.dialogs.requests.last().filter, QString("List (*.lst *.LST)"));
        QTest::mouseClick(v.window->okButton(), Qt::LeftButton);
        // Those rows become empty items after OK.
        QCOMPARE(v.items(), Padded({"Pine", "Spruce", "Birch"}, ""));
    }

    void cancelAfterLoadLeavesTheList()
    {
        Values v({"Oak"});
        v.dialogs.fileAnswers << test::TestDataFile("editor/three.lst");
        // Loading changes only the grid; Cancel then leaves the program's "Oak" as it was.
        v.window->loadList();
        QCOMPARE(v.rows()->text(1, 1), QString("Pine"));
        QTest::mouseClick(v.window->cancelButton(), Qt::LeftButton);
        QVERIFY(!v.window->isVisible());
        QCOMPARE(v.items(), Padded({"Oak"}, ""));
    }

    void commaRefusedAndTypingLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("kept");
        // A header list is limited to 10 characters and a measure list to 8.
        QTest::newRow("header list") << 10 << "ABCDEFGHIJ";
        QTest::newRow("measure list") << 8 << "ABCDEFGH";
    }
    void commaRefusedAndTypingLimit()
    {
        QFETCH(int, limit);
        QFETCH(QString, kept);
        Values v({}, limit);
        // The comma is refused and typing stops at the limit: of "ABCDEFGHIJKL", 8 keeps
        // "ABCDEFGH".
        TypeInRow(v.rows(), 2, "AB,CDEFGHIJKL");
        QCOMPARE(v.rows()->text(1, 2), kept);
    }

    // An item still being typed belongs to the list whichever way the user
    // leaves it: Alt and a button's letter take no focus from the cell.
    void itemBeingTypedIsKeptOnEveryWayOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Alt+O") << "ok";
        QTest::newRow("Save list by its letter") << "save";
        QTest::newRow("Load list by its letter") << "load";
    }
    void itemBeingTypedIsKeptOnEveryWayOut()
    {
        QFETCH(QString, way);
        QTemporaryDir dir;
        Values v({"Pine"});

        // The editor stays open with "Birch" typed, uncommitted, when the button is pressed.
        QVERIFY(StartTyping(v.rows(), 2, "Birch"));
        if (way == "ok") {
            PressMnemonic(v.window->okButton());
            // QTRY is needed because the button clicks itself a moment after Alt and its letter.
            QTRY_VERIFY(!v.window->isVisible());
            QCOMPARE(v.items(), Padded({"Pine", "Birch"}, ""));
        } else if (way == "save") {
            v.dialogs.fileAnswers << dir.filePath("species.lst");
            PressMnemonic(v.window->saveButton());
            // The save also comes a moment later, so the test waits for the file to appear.
            QTRY_VERIFY(QFileInfo::exists(dir.filePath("species.lst")));
            QCOMPARE(test::ReadAll(dir.filePath("species.lst")), QByteArray("Pine\r\nBirch\r\n"));
        } else {
            // The loaded rows win over the typing they replace.
            v.dialogs.fileAnswers << test::TestDataFile("editor/three.lst");
            PressMnemonic(v.window->loadButton());
            QTRY_COMPARE(v.rows()->text(1, 2), QString("Spruce"));
            QCOMPARE(v.rowTexts(), Padded({"Pine", "Spruce", "Birch"}, " "));
        }
    }

    // A list pasted from a spreadsheet column: its line breaks and tabs are
    // spaces in the item, never part of it.
    void pastedLineBreaksBecomeSpaces()
    {
        Values v;
        QLineEdit* editor = StartTyping(v.rows(), 1, "");
        QVERIFY(editor);
        // "Spruce\r\nPine\t": CR and LF give two spaces, making "Spruce  Pine " of 13 characters,
        // which the default limit cuts to the 10 of "Spruce  Pi".
        QApplication::clipboard()->setText("Spruce\r\nPine\t");
        QTest::keySequence(editor, QKeySequence::Paste);
        QCOMPARE(editor->text(), QString("Spruce  Pi"));  // cut at the typing limit
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(v.rows()->text(1, 1), QString("Spruce  Pi"));
    }

    void longItemFromAFileIsCutAsTyped()
    {
        QTemporaryDir dir;
        // "Twelve chars" has 12 characters; a limit of 8 keeps "Twelve c", the same as typing
        // would.
        test::WriteAll(dir.filePath("long.lst"), "Twelve chars\r\n");
        Values v({}, 8);
        v.dialogs.fileAnswers << dir.filePath("long.lst");
        v.window->loadList();
        QCOMPARE(v.rows()->text(1, 1), QString("Twelve c"));
        QTest::mouseClick(v.window->okButton(), Qt::LeftButton);
        QCOMPARE(v.program.list(3).item(1), QString("Twelve c"));
    }

    void fileTroubleIsToldAndRowsStay()
    {
        Values v({"Oak"});
        // A path in a folder that does not exist: the read fails, row 1 keeps "Oak" and one
        // message names the path.
        v.dialogs.fileAnswers << "/nonexistent/list.lst";
        v.window->loadList();
        QCOMPARE(v.rows()->text(1, 1), QString("Oak"));
        QCOMPARE(v.dialogs.messages().size(), 1);
        QCOMPARE(v.dialogs.messages()[0].text, QString("The file /nonexistent/list.lst cannot be read."));

        v.dialogs.fileAnswers << "/nonexistent/out.lst";
        v.window->saveList();
        QCOMPARE(v.dialogs.messages().size(), 2);
        QVERIFY(v.dialogs.messages()[1].text.startsWith("The list was not saved: /nonexistent/out.lst"));
        // The save failure is told with the Exclamation icon.
        QCOMPARE(v.dialogs.messages()[1].icon, MessageIcon::Exclamation);
    }

    void rightClickOffersLoadAndSave()
    {
        Values v;
        // The callback expects the menu to be open 50 ms after the right click. It triggers Load
        // list and closes the menu.
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu == v.window->popupMenu());
            QCOMPARE(menu->actions().size(), 2);
            QCOMPARE(WithoutMnemonic(menu->actions()[0]->text()), QString("Load list"));
            QCOMPARE(WithoutMnemonic(menu->actions()[1]->text()), QString("Save list"));
            menu->actions()[0]->trigger();
            menu->close();
        });
        // A point in the middle of the cell in row 4, column 0.
        const QPoint at = v.rows()->visualItemRect(v.rows()->item(4, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, v.rows()->viewport()->mapToGlobal(at));
        // sendEvent delivers the context-menu event at once, as a right click on the viewport
        // would.
        QApplication::sendEvent(v.rows()->viewport(), &event);
        // The open request may come only after the menu has closed, so the test waits for it.
        QTRY_COMPARE(v.dialogs.requests.size(), 1);
        QCOMPARE(v.dialogs.requests[0].kind, ScriptedDialogs::Kind::OpenFile);
    }

    void captionsFollowTheLanguage()
    {
        // LanguageGuard keeps Russian for the rest of this test, so the dialog is built with
        // Russian captions.
        test::LanguageGuard russian(kRussian);
        Values v;
        QCOMPARE(WithoutMnemonic(v.window->okButton()->text()), TxIn(kRussian, 138));
        QCOMPARE(WithoutMnemonic(v.window->cancelButton()->text()), TxIn(kRussian, 131));
        QCOMPARE(WithoutMnemonic(v.window->loadButton()->text()), TxIn(kRussian, 247));
        // The caption of column 0's header also comes from the Russian texts.
        QCOMPARE(v.rows()->horizontalHeaderItem(0)->text(), TxIn(kRussian, 126));
    }
};

QTEST_MAIN(ValuesTest)
#include "tst_values.moc"
