/*
 * Qt Test cases for StandWindow, which shows tree records read from a transfer. Species, diameter
 * and height are chosen in combo boxes, and the window has a diameter class chart plus a height
 * check tab with a chart and a table of flagged trees. Most tests open the window on the
 * planted-mistakes fixture through Shown. Others build small transfers line by line from Naslund
 * curves, with one tree placed far off, so the expected flags and chart points follow from the
 * numbers. Each context has its own in-memory settings and ScriptedDialogs, which answer file and
 * printer requests and collect messages. The last two tests reach the window from the editor's
 * file menu and from a ResultsDialog.
 */
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/Language.h"
#include "windows/ResultsDialog.h"
#include "windows/StandWindow.h"

#include <QAbstractBarSeries>
#include <QClipboard>
#include <QValueAxis>
#include <QCheckBox>
#include <QComboBox>
#include <QWheelEvent>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

// CALIPROG_TEST_DATA_DIR is pasted in front at compile time; the height check flags four trees in
// this file.
const QString kPlanted = QStringLiteral(CALIPROG_TEST_DATA_DIR "/stand/planted-mistakes.trf");

// Aborts the run if the fixture cannot be opened, and .value() assumes the transfer parses.
TransferRecords Planted()
{
    QFile file(kPlanted);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture");
    return std::move(ReadTransferRecords(file.readAll(), kEnglish).value());
}

// Texts of one column, top to bottom; every row must have an item in that column.
QStringList Column(QTableWidget* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

// A stand window of the planted mistakes, shown, with its settings in memory.
struct Shown {
    MemorySettingsStore store;
    ScriptedDialogs dialogs;
    AppContext context{store, dialogs, {}};
    StandWindow window{context, Planted(), QStringLiteral("planted.trf")};
    Shown() { window.show(); }
};

// Returns the first visible top-level StandWindow, or nullptr, so a test can see whether a window
// opened or closed without holding a pointer to it.
StandWindow* OpenedStandWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<StandWindow*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

}  // namespace

class StandWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetLanguageBase(kEnglish); }

    void listsThePlantedMistakesToMeasureAgain()
    {
        Shown shown;
        StandWindow& window = shown.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // With nothing stored in settings, the boxes start on the fixture's Species, Diameter and
        // Height fields.
        QCOMPARE(window.speciesBox()->currentText(), QStringLiteral("Species"));
        QCOMPARE(window.diameterBox()->currentText(), QStringLiteral("Diameter (mm)"));
        QCOMPARE(window.heightBox()->currentText(), QStringLiteral("Height (m)"));

        window.tabs()->setCurrentIndex(1);
        QTableWidget* flagged = window.flaggedTable();
        QCOMPARE(flagged->rowCount(), 4);
        // Batch, lot, the table's own tree number, the place in the lot.
        QCOMPARE(flagged->horizontalHeaderItem(2)->text(), QStringLiteral("Tree"));
        // Rows come in lot then tree order; the first is a pine only 2.3 m tall.
        QCOMPARE(Column(flagged, 1), QStringList({"1", "1", "2", "2"}));
        QCOMPARE(Column(flagged, 2), QStringList({"7", "8", "3", "9"}));
        QCOMPARE(Column(flagged, 3), QStringList({"7", "8", "3", "9"}));
        QCOMPARE(Column(flagged, 4), QStringList({"Pine", "Spruce", "Spruce", "Pine"}));
        QCOMPARE(Column(flagged, 6), QStringList({"2.3", "36.0", "12.0", "1.0"}));
        // The summary states the count of flagged trees, here 4.
        QVERIFY(window.summaryLabel()->text().contains(QLatin1String(": 4.")));

        // Each flagged tree is ringed on the chart.
        const QList<QAbstractSeries*> series = window.heightView()->chart()->series();
        // The rings form one scatter series, found by its translated name; its four points match
        // the table's four rows.
        const auto far = std::find_if(series.begin(), series.end(), [](QAbstractSeries* s) {
            return s->name() == Tx(TextId::FarFromCurveSeries);
        });
        QVERIFY(far != series.end());
        QCOMPARE(static_cast<QScatterSeries*>(*far)->count(), 4);

        // The tree picked in the list is marked on the chart.
        flagged->setCurrentCell(1, 0);
        QScatterSeries* marked = nullptr;
        for (QAbstractSeries* s : window.heightView()->chart()->series())
            if (s->objectName() == QLatin1String("markedTree"))
                marked = static_cast<QScatterSeries*>(s);
        QVERIFY(marked);
        QCOMPARE(marked->points(), QList<QPointF>({QPointF(16.9, 36.0)}));
    }

    void theListToMeasureAgainIsPrintedCopiedAndSaved()
    {
        Shown shown;
        StandWindow& window = shown.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.tabs()->setCurrentIndex(1);
        QTemporaryDir dir;

        QTest::mouseClick(window.copyButton(), Qt::LeftButton);
        // Lines are split on CRLF, dropping the empty part after the last one.
        const QStringList copied = QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // A header line plus the four flagged trees.
        QCOMPARE(copied.size(), 5);
        QVERIFY(copied[0].startsWith(QLatin1String("Batch\tLot\tTree\t")));
        QVERIFY(copied[0].endsWith(Tx(TextId::WhyColumn)));
        // copied[2] is the second tree. Column 7 is taken from the line itself, which leaves its
        // value free while the fields around it are fixed.
        QCOMPARE(copied[2], QStringLiteral("1\t1\t8\t8\tSpruce\t16.9\t36.0\t") + copied[2].section('\t', 7, 7)
                                + QLatin1Char('\t') + Tx(TextId::WhyFarFromCurve));
        QVERIFY(copied[4].endsWith(Tx(TextId::WhyNoSuchTree)));  // 1.0 m: below breast height

        // Saved as the tab-separated output, under a name the dialog proposes.
        const QString csv = dir.filePath(QStringLiteral("again.csv"));
        shown.dialogs.fileAnswers << csv;
        QTest::mouseClick(window.saveButton(), Qt::LeftButton);
        // The proposed name ends in the MeasureAgainTitle text with a .csv suffix.
        QVERIFY(shown.dialogs.requests.last().proposedName.endsWith(Tx(TextId::MeasureAgainTitle) + ".csv"));
        // The file, read as Latin-1, must hold the same lines the clipboard received.
        QCOMPARE(QString::fromLatin1(test::ReadAll(csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), copied);
        QVERIFY(shown.dialogs.messages().isEmpty());
        // A folder that is not there: said, not silently dropped.
        shown.dialogs.fileAnswers << dir.filePath(QStringLiteral("no/such/again.csv"));
        QTest::mouseClick(window.saveButton(), Qt::LeftButton);
        QCOMPARE(shown.dialogs.messages().size(), 1);
        // The message names the file that was chosen.
        QVERIFY(shown.dialogs.messages().first().text.contains(QLatin1String("again.csv")));

        const QString pdf = dir.filePath(QStringLiteral("again.pdf"));
        // An accepted printer that writes to a file turns the printed list into a PDF.
        shown.dialogs.printerAccepted = true;
        shown.dialogs.printerOutputFile = pdf;
        QTest::mouseClick(window.printButton(), Qt::LeftButton);
        QVERIFY(test::ReadAll(pdf).startsWith("%PDF"));
    }

    void aGrossHeightKeepsTheAxisReadable()
    {
        // Twelve pines on a curve and one typed as 75 m: the axis ends at
        // 30 m with a label every 5, the 75 m tree a triangle at the top
        // edge, ringed and listed.
        QStringList lines{"V,2.5.1", "T,Batch,0,2,0", "M,Species,1,8,0,0,0,0,,0,0,,Pine",
                          "M,Diameter,2,3,0,50,800,1,mm,0,0,", "M,Height,0,3,1,0,45,1,m,0,0,", "H,0,1"};
        // heightAt takes the diameter as plotted, in cm; the transfer stores it in mm, hence d *
        // 10 below.
        const NaslundCurve pine{1.1, 0.17};
        // Twelve trees with diameters 10 to 32 in steps of 2, each written with its curve height
        // to one decimal.
        for (int d = 10; d <= 32; d += 2)
            lines << QStringLiteral("D,0,0,1,%1,%2").arg(d * 10).arg(pine.heightAt(d), 0, 'f', 1);
        // The thirteenth tree, 260 mm at 75 m, lies far above the curve and beyond the axis end.
        lines << "D,0,0,1,260,75.0";
        MemorySettingsStore store;
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        StandWindow window(context, std::move(ReadTransferRecords(lines.join("\r\n").toLatin1(), kEnglish).value()),
                           QStringLiteral("gross.trf"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.tabs()->setCurrentIndex(1);
        QChart* chart = window.heightView()->chart();
        auto* heights = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
        QVERIFY(heights);
        QCOMPARE(heights->max(), 30.0);
        QCOMPARE(heights->tickInterval(), 5.0);
        QScatterSeries* offScale = nullptr;
        for (QAbstractSeries* s : chart->series())
            if (s->objectName() == QLatin1String("offScale"))
                offScale = static_cast<QScatterSeries*>(s);
        QVERIFY(offScale);
        // The 75 m tree is drawn at (26, 30): its diameter in cm, with its height clamped to the
        // top of the axis.
        QCOMPARE(offScale->points(), QList<QPointF>({QPointF(26, 30)}));
        QCOMPARE(window.flaggedTable()->rowCount(), 1);
        window.flaggedTable()->setCurrentCell(0, 0);
        // Picking that row marks the tree at the same clamped point.
        for (QAbstractSeries* s : chart->series())
            if (s->objectName() == QLatin1String("markedTree"))
                QCOMPARE(static_cast<QScatterSeries*>(s)->points(), QList<QPointF>({QPointF(26, 30)}));
    }

    void theChartShowsOneBatchOrAll()
    {
        // Two batches of pines, a mistake in the first: the chart shows the
        // batch chosen, and a tree picked in the list turns it to the tree's.
        QStringList lines{"V,2.5.1", "T,Batch,0,2,0", "M,Species,1,8,0,0,0,0,,0,0,,Pine",
                          "M,Diameter,2,3,0,50,800,1,mm,0,0,", "M,Height,0,3,1,0,45,1,m,0,0,"};
        // Batches 7 and 8 each get eleven pines with diameters 10 to 30, each batch on its own
        // curve.
        for (const auto& [batch, curve] : {std::pair{7, NaslundCurve{1.6, 0.26}}, {8, NaslundCurve{0.9, 0.16}}}) {
            lines << QStringLiteral("H,0,%1").arg(batch);
            for (int d = 10; d <= 30; d += 2)
                lines << QStringLiteral("D,0,0,1,%1,%2").arg(d * 10).arg(curve.heightAt(d), 0, 'f', 1);
        }
        // Index 6 comes right after H,0,7 (five header lines, then the batch line), so the 28 m
        // tree at 200 mm becomes a twelfth tree in batch 7. That gives 12 + 11 = 23 points when
        // both batches are shown.
        lines.insert(6, "D,0,0,1,200,28.0");
        MemorySettingsStore store;
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        StandWindow window(context, std::move(ReadTransferRecords(lines.join("\r\n").toLatin1(), kEnglish).value()),
                           QStringLiteral("two.trf"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.tabs()->setCurrentIndex(1);
        QComboBox* batches = window.batchBox();
        QVERIFY(batches->isVisible());
        // Three entries, the third being batch 8; the starting entry shows both batches, as the 23
        // points below confirm.
        QCOMPARE(batches->count(), 3);
        QCOMPARE(batches->itemText(2), QStringLiteral("8"));
        // Counts only the scatter series named Pine, so series with other names are left out.
        const auto pointsShown = [&] {
            int points = 0;
            for (QAbstractSeries* s : window.heightView()->chart()->series())
                if (s->name() == QLatin1String("Pine"))
                    points += static_cast<QScatterSeries*>(s)->count();
            return points;
        };
        QCOMPARE(pointsShown(), 23);
        test::PickEntry(batches, 2);
        QCOMPARE(pointsShown(), 11);
        QCOMPARE(window.flaggedTable()->rowCount(), 1);
        // Picking the flagged tree switches the chart to its batch, 7, whose 12 pines include it.
        window.flaggedTable()->setCurrentCell(0, 0);
        QCOMPARE(batches->currentText(), QStringLiteral("7"));
        QCOMPARE(pointsShown(), 12);
        QScatterSeries* marked = nullptr;
        for (QAbstractSeries* s : window.heightView()->chart()->series())
            if (s->objectName() == QLatin1String("markedTree"))
                marked = static_cast<QScatterSeries*>(s);
        QVERIFY(marked);
        // 200 mm is drawn as 20, at its 28 m height.
        QCOMPARE(marked->points(), QList<QPointF>({QPointF(20, 28)}));
    }

    void theWheelOverAClosedFieldChoosesNothing()
    {
        Shown shown;
        StandWindow& window = shown.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const StandFields before = window.fields();
        QComboBox* height = window.heightBox();
        // One notch down (-120) over the closed height box.
        QWheelEvent wheel(QPointF(5, 5), height->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(height, &wheel);
        // The wheel leaves every chosen field as it was.
        QCOMPARE(window.fields(), before);
        // Only list fields are offered as species, only numbers as diameter and height.
        QCOMPARE(window.speciesBox()->count(), 2);  // (none), Species
        QCOMPARE(height->count(), 4);               // (none), Tree, Diameter, Height
    }

    void barsStackOrStandSideBySide()
    {
        Shown shown;
        StandWindow& window = shown.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto bars = [&] {
            return static_cast<QAbstractBarSeries*>(window.diameterView()->chart()->series().value(0));
        };
        // The bars start stacked, with one set per species.
        QVERIFY(qobject_cast<QStackedBarSeries*>(bars()));
        QCOMPARE(bars()->count(), 3);  // pine, spruce, birch
        // Clicked near the left edge at mid height.
        QTest::mouseClick(window.stackedBox(), Qt::LeftButton, {}, QPoint(4, window.stackedBox()->height() / 2));
        QVERIFY(!window.stackedBox()->isChecked());
        // Once unchecked, the series is replaced by one that does not stack, still with three
        // sets.
        QVERIFY(!qobject_cast<QStackedBarSeries*>(bars()));
        QCOMPARE(bars()->count(), 3);
    }

    void theChosenFieldsAreKeptForTheTable()
    {
        MemorySettingsStore store;
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        {
            // This window lives only in this block; the next window sees its choice through the
            // shared store.
            StandWindow window(context, Planted(), QStringLiteral("planted.trf"));
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            test::PickEntry(window.speciesBox(), 0);  // (none)
            // -1 stands for (none), and with no species every tree falls into one group.
            QCOMPARE(window.fields().species, -1);
            QCOMPARE(window.diameterClasses().counts.size(), 1u);  // one group: no species
        }
        // A second window on the same context starts with (none) chosen and keeps diameter field
        // 2.
        StandWindow again(context, Planted(), QStringLiteral("planted-again.trf"));
        QCOMPARE(again.speciesBox()->currentIndex(), 0);
        QCOMPARE(again.fields().diameter, 2);

        // Without a diameter there is nothing to count: the chart says what to choose.
        again.show();
        QVERIFY(QTest::qWaitForWindowActive(&again));
        // Index 0 is (none); with it the height check also flags nothing.
        test::PickEntry(again.diameterBox(), 0);
        QCOMPARE(again.diameterView()->chart()->title(), Tx(TextId::ChooseDiameterField));
        QVERIFY(again.heightCheck().flagged.empty());
    }

    void opensFromTheFileMenuOrSaysWhyNot()
    {
        test::Editor editor;
        // The menu action is found by its object name.
        auto* action = editor.main.findChild<QAction*>(QStringLiteral("standViewAction"));
        QVERIFY(action);
        editor.dialogs.fileAnswers.enqueue(kPlanted);
        action->trigger();
        // Polled until the window shows up, rather than checked once.
        QTRY_VERIFY(OpenedStandWindow());
        StandWindow* window = OpenedStandWindow();
        QVERIFY(window->windowTitle().endsWith(QLatin1String("planted-mistakes.trf")));
        // The file dialog is asked for received data files.
        QCOMPARE(editor.dialogs.requests.first().fileKind, FileKind::ReceivedData);
        window->close();
        // Closing hides the window, so the search finds none again.
        QTRY_VERIFY(!OpenedStandWindow());

        // A file of something else: the transfer's failure, no window.
        QTemporaryDir dir;
        const QString junk = dir.filePath(QStringLiteral("junk.dat"));
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Its version line reads 1.0.0, which the message then mentions.
        file.write("V,1.0.0\r\nD,0,0,1\r\n");
        file.close();
        // Cleared so that earlier requests and messages do not count.
        editor.dialogs.clear();
        editor.dialogs.fileAnswers.enqueue(junk);
        action->trigger();
        QCOMPARE(editor.dialogs.messages().size(), 1);
        QVERIFY(editor.dialogs.messages().first().text.contains(QLatin1String("1.0")));
        QVERIFY(!OpenedStandWindow());
    }

    void opensFromTheResultsOfACalculation()
    {
        MemorySettingsStore store;
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        ResultsDialog results(context);
        // isVisibleTo shows, before the dialog is displayed, that the button stays hidden while no
        // source file is set.
        QVERIFY(!results.standButton()->isVisibleTo(&results));
        results.setSourceFile(kPlanted);
        results.show();
        QVERIFY(results.standButton()->isVisible());
        QTest::mouseClick(results.standButton(), Qt::LeftButton);
        // The stand window is created as a child of the results dialog on the same fixture, hence
        // its four flagged trees.
        auto* stand = results.findChild<StandWindow*>();
        QVERIFY(stand);
        QCOMPARE(stand->heightCheck().flagged.size(), 4u);
    }
};

QTEST_MAIN(StandWindowTest)
#include "tst_stand_window.moc"
