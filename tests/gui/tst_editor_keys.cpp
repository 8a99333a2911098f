/*
 * Tests the editor's keyboard access: the access-key chooser `WithMnemonics` on table cases, and
 * that every caption on each surface has a key of its own in each selectable language. It also
 * checks that Alt and a letter in an edit box or drop-down changes nothing and only opens a menu
 * that owns that key, that question boxes answer to their buttons' letters, and that the measure
 * display's page button pages from the keyboard. Each test builds an `EditorOver` fixture, a shown
 * and active `EditorWindow` over an in-memory store. Its `test::LanguageGuard` is declared first,
 * so it outlives the window. `SiblingsOf` gathers captions into groups that share a keyboard
 * context, and `AnswerNextQuestion` arms a key press before the call that opens a modal box.
 */
#include "AppContext.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/Language.h"
#include "app/MemorySettingsStore.h"
#include "dialogs/QtDialogs.h"
#include "dialogs/ScriptedDialogs.h"
#include "document/ProgramDocument.h"
#include "program/CaliperProgram.h"
#include "widgets/Mnemonics.h"
#include "widgets/PreviewFrames.h"
#include "widgets/SpreadGrid.h"
#include "windows/EditorWindow.h"
#include "windows/GpsDataDialog.h"
#include "windows/LanguageDialog.h"
#include "windows/ValueListDialog.h"

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

// One editor window, shown and active, over the given dialogs.
template <typename TheDialogs>
struct EditorOver {
    // Members are built in declaration order, so the store must come before the dialogs and
    // context that take it, and the window last since it takes the context.
    MemorySettingsStore store;
    // The lambda picks the constructor at compile time: dialogs that can take a `SettingsStore&`
    // get this fixture's store, and others are default-built.
    TheDialogs dialogs = [this]() -> TheDialogs {
        if constexpr (std::is_constructible_v<TheDialogs, SettingsStore&>)
            return TheDialogs(store);  // the real dialogs keep their folders there
        else
            return TheDialogs();
    }();
    AppContext context{store, dialogs, {}};
    EditorWindow main{context};

    // Showing and activating the window matters because Alt and letter keys only reach the active
    // window. A window that stays inactive only warns here, and the tests that depend on it then
    // fail on their own checks.
    EditorOver()
    {
        main.show();
        main.activateWindow();
        if (!QTest::qWaitForWindowActive(&main))
            qWarning("the editor window did not become active");
    }
};
using Editor = EditorOver<ScriptedDialogs>;

// Converts the row enum to the grid's integer row index.
int Row(MeasureRow row)
{
    return static_cast<int>(row);
}

// Captions that share a keyboard context, named for the failure message.
struct Siblings {
    QString where;
    QStringList captions;
};

// Recurses into each submenu before prepending its own group, so a parent's group lands ahead of
// its descendants. For a menu bar with File>Recent and then Edit, the result is bar, Edit, File,
// Recent, each named by its path such as "menu bar>File".
void AddMenus(QList<Siblings>& groups, const QString& where, const QWidget* menuBarOrMenu)
{
    Siblings group{where, {}};
    for (const QAction* action : menuBarOrMenu->actions()) {
        // Separators and hidden actions take no key, so counting them would report false clashes.
        if (action->isSeparator() || !action->isVisible())  // an unused recent entry
            continue;
        group.captions << action->text();
        if (const QMenu* submenu = action->menu())
            AddMenus(groups, where + QLatin1Char('>') + action->text(), submenu);
    }
    groups.prepend(group);
}

// Collects every descendant button with a caption. A caption that appears twice is kept once, so
// repeated identical buttons are not reported as sharing a key.
QStringList ButtonCaptions(const QWidget* window)
{
    QStringList captions;
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (!button->text().isEmpty() && !captions.contains(button->text()))
            captions << button->text();
    return captions;
}

// The editor's surfaces: its menus; its menu bar with the Values and List
// buttons in each of their captions (a GPS header row, a Calc and a GPS
// column); its dialogs' buttons; the question's buttons.
QList<Siblings> SiblingsOf(Editor& e, const QString& surface)
{
    QList<Siblings> groups;
    if (surface == "menus") {
        AddMenus(groups, "menu bar", e.main.menuBar());
    } else if (surface == "editor's buttons") {
        // Sets the header type and two grid columns' types so that the buttons show the captions
        // named above before they are gathered.
        test::PickEntry(e.main.headerType(0), 4);
        SpreadGrid* grid = e.main.measureFieldsGrid();
        test::PickEntry(grid->dropDown(1, Row(MeasureRow::Type)), kFirstCalc);
        test::PickEntry(grid->dropDown(2, Row(MeasureRow::Type)), kGPS);
        // Menu titles and the window's buttons form one group because Alt and a letter pressed in
        // the window can reach either of them.
        Siblings window{"editor window", {}};
        for (const QAction* action : e.main.menuBar()->actions())
            window.captions << action->text();
        window.captions << ButtonCaptions(&e.main);
        groups << window;
    } else if (surface == "value list") {
        CaliperProgram program;
        ValueListDialog values(e.context, program, &e.main);
        groups << Siblings{"value list buttons", ButtonCaptions(&values)};
        // The value list's popup menu is found by its object name and checked as groups of its
        // own.
        AddMenus(groups, "value list menu", values.findChild<QMenu*>("popupMenu"));
    } else if (surface == "GPS data") {
        GpsDataDialog gps(GpsDataDialog::kMeasureKindBase, e.main.program(), &e.main);
        groups << Siblings{"GPS data", ButtonCaptions(&gps)};
    } else if (surface == "language") {
        LanguageDialog language(e.context, &e.main);
        groups << Siblings{"language", ButtonCaptions(&language)};
    } else if (surface == "question") {
        // The question is built directly rather than shown, as only its buttons' captions are
        // needed.
        QMessageBox box(QMessageBox::Question, "Velkor Caliprog", Tx(TextId::UnsavedChanges),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        groups << Siblings{"question", ButtonCaptions(&box)};
    }
    // An unrecognised surface yields no groups, which the caller's non-empty check turns into a
    // failure.
    return groups;
}

// Presses a letter on the next question box once it is the active window,
// as Alt and a letter only reach the active one (offscreen, the editor's
// own activation can still come in after the box has shown). A letter that
// answers nothing ends the box with no button after a while, failing rather
// than hanging the test.
void AnswerNextQuestion(const QString& letter, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The handler runs when the next `QMessageBox` goes modal, so it must be armed before the call
    // that opens the box, since that call blocks.
    test::WhenModal<QMessageBox>([letter, modifiers](QMessageBox* box) {
        // This safety timer fires after 5 s and ends the box with `NoButton`, which no test row
        // expects.
        QTimer::singleShot(5000, box, [box] { box->done(QMessageBox::NoButton); });
        // Each poll re-requests activation, since the editor's own late activation can take the
        // focus back from the box.
        const auto settled = [box] {
            if (QApplication::activeWindow() != box)
                box->activateWindow();
            QTest::qWait(30);
            return QApplication::activeWindow() == box;
        };
        // If the box never becomes active, no key is sent and the timer ends it.
        if (!QTest::qWaitFor(settled, 3000))
            return;
        // The key code is the upper-cased letter's code point, and the event text is the letter
        // itself. For example, "y" gives `Qt::Key_Y` with text "y", and Cyrillic "д" gives the
        // code point of "Д".
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key(letter.toUpper().front().unicode()), letter, modifiers);
    });
}

// The key the toolkit takes from a caption, as a letter.
QString KeyOf(const QString& caption)
{
    // `QKeySequence::mnemonic` upper-cases the letter after "&", so "&File" and "&folder" yield
    // the same key. Comparing these strings therefore ignores case, and a caption without a mark
    // gives an empty string.
    const QKeySequence key = QKeySequence::mnemonic(caption);
    return key.isEmpty() ? QString() : key.toString();
}

}  // namespace

class EditorKeysTest : public QObject {
    Q_OBJECT
private slots:
    // "taken" lists letters already owned elsewhere. In the first row "S" goes to "Save table", so
    // "Send table" skips its free "e" and takes "t", the first letter of its next word. In the
    // "Values" row "v" is taken, so the key moves to "a".
    void keysAreChosen_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QStringList>("keyed");
        QTest::newRow("a word's first letter first") << QStringList{"Save table", "Send table"} << ""
                                                     << QStringList{"&Save table", "Send &table"};
        QTest::newRow("any letter next, case ignored") << QStringList{"File", "folder"} << ""
                                                       << QStringList{"&File", "f&older"};
        QTest::newRow("Cyrillic case ignored") << QStringList{"Файл", "формат"} << ""
                                               << QStringList{"&Файл", "ф&ормат"};
        QTest::newRow("taken letters left") << QStringList{"Values"} << "v" << QStringList{"V&alues"};
        QTest::newRow("old marks dropped, plain && kept") << QStringList{"Sa&ve 1 && 2"} << ""
                                                         << QStringList{"&Save 1 && 2"};
        // With every letter taken, the chooser falls back to a digit, and with nothing free it
        // leaves the caption unmarked.
        QTest::newRow("a digit when no letter is free") << QStringList{"ab 1"} << "ab" << QStringList{"ab &1"};
        QTest::newRow("nothing free: no key") << QStringList{"ab"} << "ab" << QStringList{"ab"};
    }
    void keysAreChosen()
    {
        QFETCH(QStringList, captions);
        QFETCH(QString, taken);
        QFETCH(QStringList, keyed);
        QCOMPARE(WithMnemonics(captions, taken), keyed);
    }

    // Builds one row for each pair of selectable language and surface, six surfaces per language.
    void everyCaptionHasAKeyOfItsOwn_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("surface");
        for (const LanguageOption& option : LanguageOptions()) {
            if (!option.selectable)
                continue;
            for (const char* surface :
                 {"menus", "editor's buttons", "value list", "GPS data", "language", "question"})
                QTest::addRow("%s, %s", option.caption, surface) << option.base << QString(surface);
        }
    }
    // For each group, every caption needs a key and no two may share one. `owners` keeps the first
    // caption per key so that a failure names both captions.
    void everyCaptionHasAKeyOfItsOwn()
    {
        QFETCH(int, language);
        QFETCH(QString, surface);
        test::LanguageGuard chosen(language);
        Editor e;
        const QList<Siblings> groups = SiblingsOf(e, surface);
        QVERIFY(!groups.isEmpty());
        for (const Siblings& group : groups) {
            QVERIFY2(!group.captions.isEmpty(), qPrintable(group.where));
            QHash<QString, QString> owners;
            for (const QString& caption : group.captions) {
                const QString key = KeyOf(caption);
                QVERIFY2(!key.isEmpty(), qPrintable(group.where + ": no key in \"" + caption + '"'));
                QVERIFY2(!owners.contains(key), qPrintable(QString("%1: %2 in \"%3\" and \"%4\"")
                                                               .arg(group.where, key, owners.value(key), caption)));
                owners.insert(key, caption);
            }
        }
    }

    // The bug: Alt+F in the program name box, its text selected on focus,
    // made the name "f". A key a menu has opens the menu; any other types
    // nothing, and picks no entry of a drop-down.
    void altLetterInABoxTypesNothing_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("menu");  // empty: none opens
        QTest::newRow("name box, Alt+F: File") << kEnglish << "name" << int(Qt::Key_F) << "fileMenu";
        QTest::newRow("German name box, Alt+D: Datei") << kGerman << "name" << int(Qt::Key_D) << "fileMenu";
        QTest::newRow("description box, Alt+H: Help") << kEnglish << "description" << int(Qt::Key_H) << "helpMenu";
        QTest::newRow("header name box, Alt+Z: no key") << kEnglish << "header name" << int(Qt::Key_Z) << "";
        QTest::newRow("header length box, Alt+1: no key") << kEnglish << "header length" << int(Qt::Key_1) << "";
        QTest::newRow("grid cell being edited, Alt+Q: no key") << kEnglish << "grid cell" << int(Qt::Key_Q) << "";
        QTest::newRow("grid cell being edited, Alt+E: Edit") << kEnglish << "grid cell" << int(Qt::Key_E)
                                                              << "editMenu";
        QTest::newRow("header type drop-down, Alt+N: no key") << kEnglish << "header type" << int(Qt::Key_N) << "";
        QTest::newRow("grid type drop-down, Alt+D: no key") << kEnglish << "grid type" << int(Qt::Key_D) << "";
    }
    void altLetterInABoxTypesNothing()
    {
        QFETCH(int, language);
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(QString, menu);
        test::LanguageGuard chosen(language);
        Editor e;
        SpreadGrid* grid = e.main.measureFieldsGrid();
        QWidget* target = nullptr;
        // Pressing "S" on the active cell starts editing and moves the focus to the cell's line
        // edit, which then receives the rest of the word.
        if (box == "grid cell") {
            grid->setFocus();
            grid->setActiveCell(1, Row(MeasureRow::Name));
            QTest::keyClick(grid, 'S');
            auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(edit);
            QTest::keyClicks(edit, "pruce");
            target = edit;
        } else if (box == "header type" || box == "grid type") {
            // The combo boxes are given the focus directly, since they hold no text.
            target = box == "header type" ? static_cast<QWidget*>(e.main.headerType(3))
                                          : grid->dropDown(1, Row(MeasureRow::Type));
            target->setFocus();
        } else {
            auto* edit = box == "name"          ? e.main.nameBox()
                         : box == "description" ? e.main.descriptionBox()
                         : box == "header name" ? e.main.headerName(3)
                                                : e.main.headerLength(3);
            test::TypeInto(edit, box == "header length" ? "12" : "Spruce");
            target = edit;
        }
        // Snapshots what the box holds: the text of a line edit or the current index of a combo
        // box, so one comparison covers both kinds.
        const auto held = [target] {
            if (auto* edit = qobject_cast<QLineEdit*>(target))
                return edit->text();
            return QString::number(static_cast<QComboBox*>(target)->currentIndex());
        };
        // Selecting all reproduces the focus state in which a typed letter would replace the whole
        // text, as with "f" in the name box.
        if (auto* edit = qobject_cast<QLineEdit*>(target))
            edit->selectAll();
        const QString before = held();

        QTest::keyClick(target, Qt::Key(key), Qt::AltModifier);

        QCOMPARE(held(), before);
        // An opened menu is the active popup, and its object name must match the row. An empty
        // name means nothing was expected to open.
        auto* opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(opened ? opened->objectName() : QString(), menu);
        if (opened) {
            // Escape is sent twice to dismiss the opened menu before the window is torn down.
            QTest::keyClick(opened, Qt::Key_Escape);
            QTest::keyClick(opened, Qt::Key_Escape);
        }
    }

    // A question answers to the letter of each button, with or without Alt,
    // in the chosen language.
    void questionsAnswerToTheirLetters_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<int>("answer");
        QTest::newRow("English Y") << kEnglish << "y" << false << int(QMessageBox::Yes);
        QTest::newRow("English N") << kEnglish << "n" << false << int(QMessageBox::No);
        QTest::newRow("English Alt+C") << kEnglish << "c" << true << int(QMessageBox::Cancel);
        QTest::newRow("German J") << kGerman << "j" << false << int(QMessageBox::Yes);
        QTest::newRow("German Alt+N") << kGerman << "n" << true << int(QMessageBox::No);
        QTest::newRow("German A") << kGerman << "a" << false << int(QMessageBox::Cancel);
        QTest::newRow("Finnish K") << kFinnish << "k" << false << int(QMessageBox::Yes);
        QTest::newRow("Finnish E") << kFinnish << "e" << false << int(QMessageBox::No);
        QTest::newRow("Russian Д") << kRussian << "д" << false << int(QMessageBox::Yes);
        QTest::newRow("Russian О") << kRussian << "о" << false << int(QMessageBox::Cancel);
    }
    void questionsAnswerToTheirLetters()
    {
        QFETCH(int, language);
        QFETCH(QString, letter);
        QFETCH(bool, alt);
        QFETCH(int, answer);
        test::LanguageGuard chosen(language);
        // This test uses the real dialogs, so the box carries the chosen language's buttons rather
        // than scripted answers.
        EditorOver<QtDialogs> e;  // the real dialogs, with the language's buttons
        AnswerNextQuestion(letter, alt ? Qt::AltModifier : Qt::NoModifier);
        // The question is asked through the `Dialogs` base reference, which is the interface the
        // editor itself would use.
        Dialogs& dialogs = e.dialogs;
        const auto answered = dialogs.message(&e.main, MessageIcon::Question, Tx(TextId::UnsavedChanges),
                                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(int(answered), answer);
    }

    // Typing a name leaves unsaved changes, so each close asks the question. "c" cancels, keeping
    // the window open, and "n" lets it close.
    void unsavedChangesQuestionTakesLetters()
    {
        EditorOver<QtDialogs> e;
        test::TypeInto(e.main.nameBox(), "Plot");
        AnswerNextQuestion("c");
        QVERIFY(!e.main.close());
        QVERIFY(e.main.isVisible());
        AnswerNextQuestion("n");
        QVERIFY(e.main.close());
    }

    // Tab reaches the measure display's ">" and the keys a button takes page
    // it on; a click pages without taking the focus.
    void pagingByKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void pagingByKeyboard()
    {
        QFETCH(int, key);
        Editor e;
        // Names the first two measures so that each page shows a known name.
        e.main.document()->edit(QString(), [](CaliperProgram& p) {
            p.measure(1).name = "Dia";
            p.measure(2).name = "Height";
        });
        PageButton* page = e.main.measureDisplay()->pageButton();
        // The first click checks the starting state, so paging by key is measured from the "Dia"
        // page.
        QTest::mouseClick(page, Qt::LeftButton);
        QCOMPARE(e.main.measureDisplay()->nameLine()->text(), QString("Dia"));

        e.main.nameBox()->setFocus();
        // The loop is capped at 300 presses so that a button Tab never reaches fails the compare
        // instead of looping forever.
        for (int tabs = 0; tabs < 300 && QApplication::focusWidget() != page; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page);

        QTest::keyClick(page, Qt::Key(key));
        QCOMPARE(e.main.measureDisplay()->nameLine()->text(), QString("Height"));
        QCOMPARE(e.main.measureDisplay()->pageLabel()->text(), QString("2"));
        // A second press on page 2 wraps back to "Dia".
        QTest::keyClick(page, Qt::Key(key));
        QCOMPARE(e.main.measureDisplay()->nameLine()->text(), QString("Dia"));

        // The focus is put elsewhere first, so the final check shows that a mouse click pages
        // without taking the focus.
        e.main.headerName(0)->setFocus();
        QTest::mouseClick(page, Qt::LeftButton);
        QCOMPARE(e.main.measureDisplay()->nameLine()->text(), QString("Height"));
        QVERIFY(!page->hasFocus());
    }
};

// `QTEST_MAIN` creates the application and runs each private slot. The included `.moc` file
// supplies the meta-object code for `Q_OBJECT` declared in this `.cpp` file.
QTEST_MAIN(EditorKeysTest)
#include "tst_editor_keys.moc"
