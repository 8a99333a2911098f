/*
 * Drives CoefficientTableDialog, a grid editor for a semicolon-separated coefficient file, through
 * its file, keyboard and button paths. Each test writes a file in a temporary user folder and
 * opens the dialog on it with the shared context_. It then checks the grid, the dialog's table(),
 * the saved file or the messages that ScriptedDialogs recorded. For modal runs, the clicks are
 * queued with WhenModal beforehand, since showModal returns only once the dialog has closed. init
 * clears the recorded messages and makes the comma the decimal separator before every test, and
 * cleanup sets the separator back to an empty QChar.
 */
#include "AppContext.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "calc/CubicTable.h"
#include "dialogs/ScriptedDialogs.h"
#include "app/MemorySettingsStore.h"
#include "windows/CoefficientTableDialog.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

// Types into whatever has the focus: the grid, then the cell editor it opens.
void Type(QTableWidget* grid, const QString& keys)
{
    for (QChar key : keys) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        // Keys are sent as Latin-1 characters. The first key can open an editor, so the focus is
        // looked up again before every key.
        QTest::keyClick(target, key.toLatin1());
    }
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
    // Return ends the edit, and the check that follows sees the committed value.
    QTest::keyClick(target, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor commits on a queued call

}

QString Text(const CoefficientTableDialog& w, int row, int column)
{
    // Row and column are 1-based and are shifted to the grid's 0-based indices. The item must
    // exist, because it is dereferenced.
    return w.grid()->item(row - 1, column - 1)->text();
}

}  // namespace

// context_ takes the store and the dialog recorder when it is constructed, so it has to stay
// declared after them.
class CubicWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        dialogs_.clear();
        SetDecimalSeparator(QLatin1Char(','));
    }
    void cleanup() { SetDecimalSeparator(QChar()); }

    void showsTheTableAndSavesItNormalized()
    {
        test::TempUserData user;
        const QString path = user.file("cubic.val");
        // The first line has only 1,5 and 2, and 39 full lines follow, so rows 1 to 40 are filled
        // and 41 to 61 are empty.
        test::WriteAll(path, "1,5;2\r\n" + QByteArray("1;2;3;4;5;6\r\n").repeated(39));
        CoefficientTableDialog w(context_, path);
        QCOMPARE(w.windowTitle(), QString("Cubicar:"));
        // A coefficient is a volume per metre of height, not a tree's volume.
        QVERIFY(w.findChild<QLabel*>("captionLabel")->text().startsWith(
            "Volumen maderable con corteza por metro de altura (dm3/m),"));
        // A class column, headed C.D, and six form columns, headed 1 to 6.
        QCOMPARE(w.grid()->columnCount(), 7);
        QCOMPARE(w.grid()->rowCount(), 61);
        QCOMPARE(w.grid()->horizontalHeaderItem(0)->text(), QString("C.D"));
        QCOMPARE(w.grid()->horizontalHeaderItem(6)->text(), QString("6"));
        // One row per class from 10 to 70, giving 61 rows.
        QCOMPARE(Text(w, 1, 1), QString("10"));
        QCOMPARE(Text(w, 61, 1), QString("70"));
        QCOMPARE(Text(w, 1, 2), QString("1,5"));
        QCOMPARE(Text(w, 1, 3), QString("2"));
        QCOMPARE(Text(w, 40, 7), QString("6"));
        QVERIFY(Text(w, 41, 2).isEmpty());
        QVERIFY(!(w.grid()->item(0, 0)->flags() & Qt::ItemIsEditable));
        // table() is indexed by row and form, both 1-based: text(1, 1) is grid row 0, column 1.
        QCOMPARE(w.table().text(1, 1), QString("1,5"));
        QVERIFY(dialogs_.messages().isEmpty());

        // Saving writes the decimal as a dot even though the grid shows a comma. It pads short
        // lines to six fields and writes all 61 rows, so the split gives 62 pieces, the last being
        // the empty text after the final line break.
        QTest::mouseClick(w.saveButton(), Qt::LeftButton);
        QCOMPARE(dialogs_.messages().size(), 1);
        QCOMPARE(dialogs_.messages()[0].text, QString("Tabla de Coef. Cúbicos guardada!"));
        QCOMPARE(dialogs_.messages()[0].icon, MessageIcon::Information);
        const QList<QByteArray> lines = test::ReadAll(path).split('\n');
        QCOMPARE(lines.size(), 62);
        QCOMPARE(lines[0], QByteArray("1.5;2;;;;\r"));
        QCOMPARE(lines[39], QByteArray("1;2;3;4;5;6\r"));
        QCOMPARE(lines[40], QByteArray(";;;;;\r"));
    }

    void typingTakesOnlyNumberKeys()
    {
        QVERIFY(CoefficientTableDialog::acceptsKey(QLatin1Char('7')));
        QVERIFY(CoefficientTableDialog::acceptsKey(QLatin1Char(',')));
        QVERIFY(CoefficientTableDialog::acceptsKey(QChar(11)));
        QVERIFY(!CoefficientTableDialog::acceptsKey(QLatin1Char('a')));
        QVERIFY(!CoefficientTableDialog::acceptsKey(QLatin1Char(' ')));
        QVERIFY(!CoefficientTableDialog::acceptsKey(QChar(22)));  // Ctrl+V

        test::TempUserData user;
        const QString path = user.file("cubic.val");
        test::WriteAll(path, "1;2;3;4;5;6\r\n");
        CoefficientTableDialog w(context_, path);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.grid()->setFocus();
        // Row index 4 and column index 1 are Text(w, 5, 2).
        w.grid()->setCurrentCell(4, 1);
        // A refused letter leaves the cell empty.
        Type(w.grid(), "a");
        QVERIFY(Text(w, 5, 2).isEmpty());
        w.grid()->setFocus();
        w.grid()->setCurrentCell(4, 1);
        // The x is dropped and the rest is taken, leaving -1,5.
        Type(w.grid(), "-1x,5");
        QCOMPARE(Text(w, 5, 2), QString("-1,5"));
        w.hide();
    }

    // Delete empties a cell as Backspace does, on the grid and in the editor.
    void deleteAndBackspaceClear_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
        QTest::newRow("Delete") << int(Qt::Key_Delete);
    }

    void deleteAndBackspaceClear()
    {
        QFETCH(int, key);
        test::TempUserData user;
        const QString path = user.file("cubic.val");
        test::WriteAll(path, "12;2;3;4;5;6\r\n");
        CoefficientTableDialog w(context_, path);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.grid()->setFocus();
        w.grid()->setCurrentCell(0, 1);
        // With no editor open, either key empties the whole cell, in the grid and in the table
        // alike.
        QTest::keyClick(w.grid(), Qt::Key(key));
        QVERIFY(Text(w, 1, 2).isEmpty());
        QVERIFY(w.table().text(1, 1).isEmpty());

        // Inside an editor, one character goes.
        w.grid()->setFocus();
        w.grid()->setCurrentCell(0, 2);
        // Puts 47 in row 1, column 3.
        Type(w.grid(), "47");
        w.grid()->setFocus();
        w.grid()->setCurrentCell(0, 2);
        QTest::keyClick(w.grid(), Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor != w.grid());
        // Home puts the cursor before the 4. Backspace first needs Right to move past it, and
        // Delete removes the character after the cursor, so both leave 7.
        QTest::keyClick(editor, Qt::Key_Home);
        if (key == Qt::Key_Backspace)
            QTest::keyClick(editor, Qt::Key_Right);
        QTest::keyClick(editor, Qt::Key(key));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(Text(w, 1, 3), QString("7"));
        w.hide();
    }

    void okBackAndTheCloseBox()
    {
        test::TempUserData user;
        const QString path = user.file("cubic.val");
        test::WriteAll(path, QByteArray("1;2;3;4;5;6\r\n").repeated(61));
        CoefficientTableDialog w(context_, path);
        test::WhenModal<CoefficientTableDialog>(
            [](CoefficientTableDialog* d) { QTest::mouseClick(d->okButton(), Qt::LeftButton); });
        // Ok closes the dialog, and showModal returns true. Back, the close box and Escape each
        // return false.
        QVERIFY(w.showModal());
        QVERIFY(!w.isVisible());
        test::WhenModal<CoefficientTableDialog>(
            [](CoefficientTableDialog* d) { QTest::mouseClick(d->backButton(), Qt::LeftButton); });
        QVERIFY(!w.showModal());
        test::WhenModal<CoefficientTableDialog>([](CoefficientTableDialog* d) { d->close(); });
        QVERIFY(!w.showModal());
        test::WhenModal<CoefficientTableDialog>([](CoefficientTableDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
        QVERIFY(!w.showModal());
    }

    // Ok runs the inventory only on a table of numbers: a mistyped or a
    // negative coefficient is named and gets the focus. A blank one is a
    // coefficient not given, which the inventory tells of when trees use it.
    void okRefusesUnusableCoefficients_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("negative") << "-5";
        QTest::newRow("two points") << "1.2.3";
    }

    void okRefusesUnusableCoefficients()
    {
        QFETCH(QString, typed);
        test::TempUserData user;
        const QString path = user.file("cubic.val");
        test::WriteAll(path, QByteArray("1;2;3;4;5;6\r\n").repeated(61));
        CoefficientTableDialog w(context_, path);
        w.grid()->item(20, 3)->setText(typed);  // class 30 cm, form 3
        bool refused = false;
        test::WhenModal<CoefficientTableDialog>([&](CoefficientTableDialog* d) {
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
            // Checked while the dialog is still modal: after a refused Ok it stays open with the
            // bad cell current.
            refused = d->isVisible() && d->grid()->currentRow() == 20 && d->grid()->currentColumn() == 3;
            // Back closes the dialog so that showModal returns.
            QTest::mouseClick(d->backButton(), Qt::LeftButton);
        });
        QVERIFY(!w.showModal());
        QVERIFY(refused);
        QCOMPARE(dialogs_.messages().size(), 1);
        // Grid row 20 is class 10 + 20 = 30, and column 3 is form 3.
        QVERIFY(dialogs_.messages()[0].text.startsWith("Coeficiente no válido en la clase 30, forma 3"));
    }

    void okTakesBlankCoefficients()
    {
        test::TempUserData user;
        const QString path = user.file("cubic.val");
        test::WriteAll(path, QByteArray("1;2;3;4;5;6\r\n").repeated(20) + "1;;3;4;5;6\r\n");  // 40 lines short
        CoefficientTableDialog w(context_, path);
        // A lone space counts as blank as well, so Ok raises no message.
        w.grid()->item(0, 3)->setText(" ");
        test::WhenModal<CoefficientTableDialog>(
            [](CoefficientTableDialog* d) { QTest::mouseClick(d->okButton(), Qt::LeftButton); });
        QVERIFY(w.showModal());
        QVERIFY(dialogs_.messages().isEmpty());
    }

    void anEditInProgressCounts()
    {
        test::TempUserData user;
        const QString path = user.file("cubic.val");
        test::WriteAll(path, QByteArray("1;2;3;4;5;6\r\n").repeated(61));
        CoefficientTableDialog w(context_, path);
        test::WhenModal<CoefficientTableDialog>([](CoefficientTableDialog* d) {
            d->grid()->setFocus();
            d->grid()->setCurrentCell(0, 3);
            QTest::keyClick(d->grid(), '9');  // opens the editor, not yet committed
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        // Ok commits the open editor first, so the typed 9 reaches table() as class 10, form 3.
        QVERIFY(w.showModal());
        QCOMPARE(w.table().text(1, 3), QString("9"));
    }

    void fileFailures()
    {
        test::TempUserData user;
        {
            CoefficientTableDialog w(context_, user.file("missing.val"));
            // The missing file is reported once, and the grid opens blank.
            QCOMPARE(dialogs_.messages().size(), 1);
            QCOMPARE(dialogs_.messages()[0].text, QString("Error al abrir archivo!"));
            QCOMPARE(dialogs_.messages()[0].icon, MessageIcon::Critical);
            QVERIFY(Text(w, 1, 2).isEmpty());
        }
        dialogs_.clear();
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath("cubic.val");
        test::WriteAll(path, "1;2;3;4;5;6\r\n");
        CoefficientTableDialog w(context_, path);
        QVERIFY(folder.remove());  // nowhere to save any more
        // The failed save is reported as a critical message, and nothing else is shown.
        QTest::mouseClick(w.saveButton(), Qt::LeftButton);
        QCOMPARE(dialogs_.messages().size(), 1);
        QCOMPARE(dialogs_.messages()[0].text, QString("Error al guardar archivo!"));
        QCOMPARE(dialogs_.messages()[0].icon, MessageIcon::Critical);
    }

private:
    MemorySettingsStore store_;
    ScriptedDialogs dialogs_;
    // The empty braces give the third argument a default-constructed value.
    AppContext context_{store_, dialogs_, {}};
};

// Needs a full application object, because the tests show widgets and wait for them to become
// active.
QTEST_MAIN(CubicWindowTest)
#include "tst_cubic_window.moc"
