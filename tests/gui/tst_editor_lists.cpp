// Value lists loaded from files, texts the code page cannot hold, and the
// manual viewer that fails after it started.
#include "AppContext.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/Language.h"
#include "app/Manuals.h"
#include "app/MemorySettingsStore.h"
#include "dialogs/ScriptedDialogs.h"
#include "program/CaliperProgram.h"
#include "widgets/SpreadGrid.h"
#include "windows/EditorWindow.h"
#include "windows/ValueListDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

using test::Editor;

// Types text that may lie beyond Latin-1 (QTest::keyClicks takes only
// Latin-1): a key press and release carrying each character.
void TypeAnyText(QLineEdit* box, const QString& text)
{
    // Focus sends the key events below to this box, and selectAll makes the first typed character
    // replace what the box held rather than add to it.
    box->setFocus();
    box->selectAll();
    for (const QChar c : text) {
        // Key_unknown with the character as the event text makes QLineEdit insert that text
        // whatever the key. Each press is paired with a release so the box sees a whole keystroke.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

}  // namespace

class EditorListsTest : public QObject {
    Q_OBJECT
private slots:
    // Every test function starts from English so the expected English messages match, whatever
    // language an earlier function left set.
    void init() { SetLanguageBase(kEnglish); }

    // The Load list button of a measure field's list (typing limit 8).
    void loadedListIsCheckedAsTyped_data()
    {
        // The columns are: the bytes written to the list file; the expected texts of rows 1, 2, …
        // in column 1; and a message template whose %1 takes the file path, empty when no message
        // may appear.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        // The comma line is not split into two items. Its row 2 is expected to show a single
        // space, and the message names it by line number and text.
        QTest::newRow("comma names its line")
            << QByteArray("Pine\r\nSpruce,Fir\r\nBirch\r\n") << QStringList{"Pine", " ", "Birch"}
            << QString("A list item cannot hold a comma. These lines of %1 were not taken and their rows are "
                       "left empty: \n2: Spruce,Fir");
        // With the typing limit of 8 set below, the 13-character item keeps its first 8
        // characters, "Norway s", and no message is given.
        QTest::newRow("long item cut to the limit")
            << QByteArray("Norway spruce\r\n") << QStringList{"Norway s"} << QString();
        // This row and the next two each expect the decoded text given in their rows column, from
        // UTF-8 without a BOM, UTF-8 with one, and single-byte windows-1252.
        QTest::newRow("UTF-8 without BOM")
            << QByteArray("Gr\xC3\xBC" "ne\r\nK\xC3\xA4" "fer")
            << QStringList{QString::fromUtf8("Grüne"), QString::fromUtf8("Käfer")}
            << QString();
        QTest::newRow("UTF-8 with BOM")
            << QByteArray("\xEF\xBB\xBF" "Fu\xC3\x9F") << QStringList{QString::fromUtf8("Fuß")} << QString();
        QTest::newRow("windows-1252")
            << QByteArray("Fu\xDF") << QStringList{QString::fromUtf8("Fuß")} << QString();
    }

    void loadedListIsCheckedAsTyped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        // The temporary folder and the list file in it are removed when the function returns.
        QTemporaryDir dir;
        const QString path = dir.filePath("list.lst");
        test::WriteAll(path, bytes);
        MemorySettingsStore store;
        ScriptedDialogs dialogs;
        // The in-memory store and scripted dialogs keep the test away from real settings and real
        // dialogs. The third member is left at its default.
        AppContext context{store, dialogs, {}};
        CaliperProgram program;
        ValueListDialog window(context, program);
        // The cut in the long-item row depends on this limit. List 26 is where OK stores the
        // items, checked at the end.
        window.setTypingLimit(8);
        window.setListNumber(26);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The scripted dialogs give this path to the next file request, so clicking Load reads the
        // written file.
        dialogs.fileAnswers << path;
        QTest::mouseClick(window.loadButton(), Qt::LeftButton);
        // Rows are counted from 1 in column 1, and only as many rows as the data row expects are
        // checked.
        for (int row = 1; row <= rows.size(); ++row)
            QCOMPARE(window.list()->text(1, row), rows[row - 1]);
        if (message.isEmpty()) {
            QVERIFY(dialogs.messages().isEmpty());
        } else {
            QCOMPARE(dialogs.messages().size(), 1);
            // The window names the file with native separators, so the template is filled the same
            // way.
            QCOMPARE(dialogs.messages()[0].text, message.arg(QDir::toNativeSeparators(path)));
        }
        // What OK stores is what the rows show: no comma splits the list.
        QTest::mouseClick(window.okButton(), Qt::LeftButton);
        // Every item from 1 to kValueItems is checked, not only the loaded rows, so a comma stored
        // anywhere fails.
        for (int i = 1; i <= kValueItems; ++i)
            QVERIFY(!program.list(26).item(i).contains(','));
        // The first stored item must equal the first row's text after trimming.
        QCOMPARE(program.list(26).item(1), rows[0].trimmed());
    }

    // Ctrl+S with a text the code page cannot hold: the message names the
    // characters and the field, no file is asked for or written.
    void saveRefusesCharactersTheCodePageLacks_data()
    {
        // The language travels as an int through the test data and is handed to LanguageGuard as
        // such.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Only Ł and ź are named, in the order typed. The ó and d of the name are not listed, so
        // under English they count as held.
        QTest::newRow("Polish name under English")
            << int(kEnglish) << "nameBox" << QString::fromUtf8("Łódź")
            << QString::fromUtf8("The table was not saved: field \"Program name\" holds characters that the code "
                                 "page of this language cannot store: Ł (U+0141), ź (U+017A). Change them and "
                                 "save again.");
        // The German expectation is built from the German template and field name rather than a
        // written-out German sentence.
        QTest::newRow("Cyrillic description under German")
            << int(kGerman) << "descriptionBox" << QString::fromUtf8("Ель")
            << TxIn(kGerman, TextId::CharactersNotHeld).arg(TxIn(kGerman, TextId::ProgramDescription), QString::fromUtf8("Е (U+0415), л (U+043B), ь (U+044C)"));
        // The same name under Polish has an empty message column, which takes the branch where the
        // file must be written.
        QTest::newRow("Polish name under Polish") << int(kPolish) << "nameBox" << QString::fromUtf8("Łódź")
                                                  << QString();
    }

    void saveRefusesCharactersTheCodePageLacks()
    {
        QFETCH(int, language);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        test::LanguageGuard guard(language);
        QTemporaryDir dir;
        const QString path = dir.filePath("table.prg");
        Editor e;
        // The box is found by the object name in the data column.
        auto* line = e.main.findChild<QLineEdit*>(box);
        // keyClicks would not carry these characters. The compare confirms the box took all of
        // them before Ctrl+S.
        TypeAnyText(line, typed);
        QCOMPARE(line->text(), typed);
        // A path is queued, yet in the refusal case it must stay unasked for.
        e.dialogs.fileAnswers << path;
        QTest::keyClick(&e.main, Qt::Key_S, Qt::ControlModifier);
        if (message.isEmpty()) {
            QVERIFY(e.dialogs.messages().isEmpty());
            QVERIFY(QFile::exists(path));
            return;
        }
        QCOMPARE(e.dialogs.requests.size(), 1);  // the message, no file dialog
        QCOMPARE(e.dialogs.messages()[0].text, message);
        // A refusal is shown with the exclamation icon.
        QCOMPARE(e.dialogs.messages()[0].icon, MessageIcon::Exclamation);
        // No file exists after a refusal, and the window still counts as modified, so the typed
        // change is kept.
        QVERIFY(!QFile::exists(path));
        QVERIFY(e.main.isModified());

        // Changed to what the code page holds, the table is saved.
        test::TypeInto(line, "Lodz");
        // The record of requests is emptied, so the second save is judged on its own requests.
        e.dialogs.clear();
        QTest::keyClick(&e.main, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(e.dialogs.messages().isEmpty());
        QVERIFY(QFile::exists(path));
    }

    // F1 when the manual exists: the opener runs without the window waiting
    // for it, and its exit status decides whether text 384 is shown.
    void helpTellsWhenTheViewerFails_data()
    {
        // The rows vary the exit status, an end by signal, a missing opener program, and a missing
        // manual.
        QTest::addColumn<QByteArray>("opener");  // a script body; empty: no such program
        QTest::addColumn<bool>("manualThere");
        QTest::addColumn<bool>("failed");
        QTest::newRow("opener exits 1") << QByteArray("sleep 0.2; exit 1") << true << true;
        QTest::newRow("opener exits 0") << QByteArray("sleep 0.2; exit 0") << true << false;
        // The script kills its own shell, so it ends by a signal rather than an exit code. This
        // still counts as failure.
        QTest::newRow("opener crashes") << QByteArray("kill -SEGV $$") << true << true;
        QTest::newRow("no opener program") << QByteArray() << true << true;
        // The opener here would succeed, but the missing manual is reported before it matters.
        // That branch returns early, so the failed column is not read.
        QTest::newRow("manual missing") << QByteArray("exit 0") << false << true;
    }

    void helpTellsWhenTheViewerFails()
    {
        QFETCH(QByteArray, opener);
        QFETCH(bool, manualThere);
        QFETCH(bool, failed);
        QTemporaryDir dir;
        // Only the file name and existence matter here; its content is just "%PDF".
        const QString manual = dir.filePath(ManualFileName(Manual::Workbench, kEnglish));
        if (manualThere)
            test::WriteAll(manual, "%PDF");
        Editor e;
        // With an empty script body the opener setting names a path that does not exist in the
        // folder.
        e.main.setManuals(dir.path(), opener.isEmpty() ? dir.filePath("no-such-opener")
                                                       : test::WriteScript(dir.filePath("opener.sh"), opener));
        QTest::keyClick(&e.main, Qt::Key_F1);
        if (!manualThere) {
            // Said at once, naming the file looked for.
            QCOMPARE(e.dialogs.messages().size(), 1);
            QCOMPARE(e.dialogs.messages()[0].text,
                     Tx(TextId::ManualCannotOpen).arg(ManualFileName(Manual::Workbench, kEnglish)));
            return;
        }
        // Without an opener program the failure may be reported at once, so the check that nothing
        // has been shown yet applies only to rows with a script.
        if (!opener.isEmpty())
            QVERIFY(e.dialogs.messages().isEmpty());  // the window did not wait
        if (failed) {
            // QTRY_COMPARE keeps running the event loop until the message arrives after the
            // script's 0.2 s sleep.
            QTRY_COMPARE(e.dialogs.messages().size(), 1);
            QCOMPARE(e.dialogs.messages()[0].text,
                     Tx(TextId::ManualCannotOpen).arg(QDir::toNativeSeparators(manual)));
            QCOMPARE(e.dialogs.messages()[0].icon, MessageIcon::Exclamation);
        } else {
            // 600 ms is well past the script's 0.2 s, so a failure message, had one come, would be
            // recorded by now.
            QTest::qWait(600);
            QVERIFY(e.dialogs.messages().isEmpty());
        }
    }
};

// The moc include supplies the Q_OBJECT code for the test class defined in this .cpp.
QTEST_MAIN(EditorListsTest)
#include "tst_editor_lists.moc"
