/*
 * Tests the GPS data dialog: which option is preselected from the input number and header slot 4's
 * GPS kind text, what chosenKind answers for each way of closing it, and that in German the
 * options are translated while OK and Cancel are not. Checked reads the dialog's option buttons,
 * and each test builds its own CaliperProgram and dialog.
 */
#include "TestSupport.h"
#include "program/CaliperProgram.h"
#include "app/Language.h"
#include "widgets/Mnemonics.h"
#include "windows/GpsDataDialog.h"

#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

// Index of the first checked option, or -1 when none is checked.
int Checked(const GpsDataDialog& w)
{
    for (int k = 0; k < kGpsKinds; ++k)
        if (w.option(k)->isChecked())
            return k;
    return -1;
}

}  // namespace

class GpsDataTest : public QObject {
    Q_OBJECT
private slots:
    void preselection_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<QString>("stored");  // the GPS kind text of header slot 4
        QTest::addColumn<int>("checked");
        // Header rows read slot 4: blanks around the digit are ignored, while an empty text or 9
        // checks nothing.
        QTest::newRow("header, kind 5") << 4 << "5" << 5;
        QTest::newRow("header, kind with blanks") << 4 << " 3 " << 3;
        QTest::newRow("header, none yet") << 4 << "" << -1;
        QTest::newRow("header, kind 9 from a file") << 4 << "9" << -1;
        // For these inputs the checked option is the input minus 100 (100 gives 0, 106 gives 6),
        // whatever slot 4 holds.
        QTest::newRow("measure, never chosen") << 100 << "" << 0;
        QTest::newRow("measure, date") << 106 << "" << 6;
    }
    void preselection()
    {
        QFETCH(int, input);
        QFETCH(QString, stored);
        QFETCH(int, checked);
        CaliperProgram program;
        program.headers[4].gpsKind = stored;
        GpsDataDialog w(input, program);
        QCOMPARE(Checked(w), checked);
        // OK at once answers the preselected kind, or no choice.
        w.show();
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        QCOMPARE(w.chosenKind(), checked);
    }

    void answers_data()
    {
        QTest::addColumn<int>("pick");    // -1: none
        QTest::addColumn<QString>("end");  // OK, Cancel, close box, Escape
        QTest::addColumn<int>("answer");
        QTest::newRow("OK after a pick") << 4 << "OK" << 4;
        QTest::newRow("Cancel after a pick") << 4 << "Cancel" << -1;
        QTest::newRow("close box acts as OK") << 2 << "close" << 2;
        QTest::newRow("close box with nothing picked") << -1 << "close" << -1;
        QTest::newRow("Escape cancels") << 2 << "Escape" << -1;
    }
    void answers()
    {
        QFETCH(int, pick);
        QFETCH(QString, end);
        QFETCH(int, answer);
        CaliperProgram program;
        GpsDataDialog w(7, program);
        w.show();
        // Clicks go to a window only once it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (pick >= 0)
            QTest::mouseClick(w.option(pick), Qt::LeftButton, {}, QPoint(6, w.option(pick)->height() / 2));
        if (end == "OK")
            QTest::mouseClick(w.okButton(), Qt::LeftButton);
        else if (end == "Cancel")
            QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
        else if (end == "close")
            w.close();
        else
            QTest::keyClick(&w, Qt::Key_Escape);
        // Every way of ending hides the dialog; only the answer differs.
        QVERIFY(!w.isVisible());
        QCOMPARE(w.chosenKind(), answer);
    }

    void optionsSpeakTheLanguageButtonsDoNot()
    {
        test::LanguageGuard german(kGerman);
        CaliperProgram program;
        GpsDataDialog w(0, program);
        // The title and each option k are compared with consecutive German text entries, without
        // mnemonic marks.
        QCOMPARE(w.windowTitle(), TxIn(kGerman, 205));
        for (int k = 0; k < kGpsKinds; ++k)
            QCOMPARE(WithoutMnemonic(w.option(k)->text()), TxIn(kGerman, 206 + k));
        QCOMPARE(WithoutMnemonic(w.okButton()->text()), QString("OK"));
        QCOMPARE(WithoutMnemonic(w.cancelButton()->text()), QString("Cancel"));
    }
};

QTEST_MAIN(GpsDataTest)
#include "tst_gps.moc"
