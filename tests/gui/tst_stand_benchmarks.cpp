// What the stand view costs on a large transfer (100,000 trees unless
// CALIPROG_STAND_TREES says otherwise): reading it, the figures, building
// and drawing both charts, the whole window. Measured and printed, never
// asserted; bench/run.sh runs it too.
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "app/Language.h"
#include "stand/DiameterDistribution.h"
#include "stand/HeightCheck.h"
#include "widgets/StandCharts.h"
#include "windows/StandWindow.h"

#include <QChart>
#include <QCheckBox>
#include <QTabWidget>
#include <QChartView>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QtTest>

using namespace caliprog;
using namespace caliprog::gui;

namespace {

int Trees()
{
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so that
    // case, like any negative count, falls back to the default.
    const int trees = qEnvironmentVariableIntValue("CALIPROG_STAND_TREES");
    return trees > 0 ? trees : 100000;
}

// Runs bench/make_stand.py under python3 with the tree count, the output path and a last argument
// of 40, waiting at most two minutes. If the script times out, fails to start or exits non-zero,
// qFatal ends the whole run and prints the script's error output. Otherwise the bytes the script
// wrote are returned.
QByteArray MakeStand(int trees, const QString& path)
{
    QProcess make;
    make.start(QStringLiteral("python3"), {QStringLiteral(CALIPROG_SOURCE_DIR "/bench/make_stand.py"),
                                           QString::number(trees), path, QStringLiteral("40")});
    if (!make.waitForFinished(120000) || make.exitCode() != 0)
        qFatal("make_stand.py failed: %s", make.readAllStandardError().constData());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no transfer made");
    return file.readAll();
}

// Draws the chart as its view shows it, at a common window size.
void Draw(QChart* chart)
{
    QImage image(1000, 620, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    chart->resize(image.size());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QGraphicsScene scene;
    // The chart is lent to a throwaway scene only for rendering and is taken back before the scene
    // is destroyed, because a scene deletes the items still in it and the chart belongs to the
    // caller's unique_ptr.
    scene.addItem(chart);
    scene.render(&painter);
    scene.removeItem(chart);
}

// Prints the seconds since the clock last started, then restarts it, so each line times only the
// step since the previous report.
void Report(const char* what, QElapsedTimer& clock)
{
    qInfo("%-44s %7.3f s", what, double(clock.nsecsElapsed()) / 1e9);
    clock.restart();
}

}  // namespace

class StandBenchmarks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetLanguageBase(kEnglish); }

    void aLargeStand()
    {
        test::TempUserData dir;
        const int trees = Trees();
        const QByteArray transfer = MakeStand(trees, dir.file("stand.dat"));
        qInfo("stand of %d trees, transfer %.1f MB", trees, double(transfer.size()) / 1048576);

        QElapsedTimer clock;
        clock.start();
        auto read = ReadTransferRecords(transfer, kEnglish);
        QVERIFY(read);
        const TransferRecords& records = read.value();
        // The count must match what the script was asked for, so the timings cover the full stand.
        QCOMPARE(int(records.trees.size()), trees);
        Report("read the transfer", clock);

        // Fields are the defaults picked from the records; the diameter classes and the height
        // check are both computed from this one StandData.
        const StandData stand = CollectStand(records, DefaultStandFields(records));
        const DiameterDistribution classes = CountDiameterClasses(stand);
        const HeightCheck check = CheckHeights(stand);
        Report("figures: classes, curves, flags", clock);
        qInfo("  %zu trees far from their curve", check.flagged.size());

        std::unique_ptr<QChart> bars(MakeDiameterChart(stand, classes, true));
        Report("diameter chart built", clock);
        Draw(bars.get());
        Report("diameter chart drawn", clock);
        std::unique_ptr<QChart> heights(MakeHeightChart(stand, check));
        Report("height chart built", clock);
        Draw(heights.get());
        Report("height chart drawn", clock);

        MemorySettingsStore store;
        ScriptedDialogs dialogs;
        AppContext context{store, dialogs, {}};
        // Restarted so that building the store, dialogs and context is not timed.
        clock.restart();
        // The records are moved into the window; read is not used after this.
        StandWindow window(context, std::move(read.value()), QStringLiteral("stand.dat"));
        window.resize(1000, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // grab renders the window, so the drawing time falls inside this report.
        window.grab();
        Report("window opened and drawn (diameter classes)", clock);
        // Index 1 is the height check tab; switching to it and grabbing again times its first
        // drawing.
        window.tabs()->setCurrentIndex(1);
        window.grab();
        Report("height check tab drawn", clock);
        // Unchecking the box rebuilds the diameter bars side by side; this step is timed without a
        // grab.
        window.stackedBox()->setChecked(false);
        Report("bars side by side", clock);
    }
};

QTEST_MAIN(StandBenchmarks)
#include "tst_stand_benchmarks.moc"
