/*
 * Builds the two charts of a stand: a bar chart of stem counts per diameter class, and a scatter
 * of tree heights over diameter with the height curves and the trees flagged as far from them.
 * Both use AxisStep for 1-2-5 axis steps and SpeciesColour, so a species has one colour in bars,
 * points and curves. The height chart's top comes from HeightChartTop, and trees above it are
 * drawn as triangles on the top edge. onlyStand limits the height chart to one stand, while
 * kEveryStand shows all of them.
 */
#include "widgets/StandCharts.h"

#include "app/Language.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSet>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace caliprog::gui {

namespace {

QString SpeciesName(const StandData& stand, int species)
{
    // The index noSpecies() names trees without a species in the user's language; any other index
    // reads the stand's species list.
    return species == stand.noSpecies() ? Tx(TextId::NoSpecies) : stand.species[species];
}

// A grid of spots finer than a marker: trees that fall on one spot would
// be drawn over each other, so one point stands for them.
constexpr double kSpotsPerCm = 2;
// With these, points 0.5 cm apart in diameter or 0.25 m apart in height stay separate.
constexpr double kSpotsPerM = 4;
constexpr int kLastDiameterClass = 61;

// Ticks at round numbers from 0.
void RoundTicks(QValueAxis* axis, double interval)
{
    axis->setTickType(QValueAxis::TicksDynamic);
    // Anchoring at 0 puts ticks on multiples of the interval, such as 0, 5, 10 for an interval of
    // 5.
    axis->setTickAnchor(0);
    axis->setTickInterval(interval);
}

}  // namespace

double AxisStep(double top)
{
    // power grows by tens until eight ticks of ten times it would reach top; then the smallest of
    // 1, 2 and 5 times power whose eight steps cover top wins. For top 37 this gives 5; for top
    // 120, power becomes 10 and the step 20.
    double power = 1;
    while (power * 10 * 8 < top)
        power *= 10;
    for (double step : {power, 2 * power, 5 * power})
        if (step * 8 >= top)
            return step;
    return 10 * power;
}

namespace {

bool Shown(int stand, int onlyStand)
{
    return onlyStand == kEveryStand || stand == onlyStand;
}

}  // namespace

double HeightChartTop(const StandData& stand, int onlyStand)
{
    // Never below 5 m; the whole range when every height is off it (a
    // height field in dm read as m).
    double tallest = 5;
    bool anyOnScale = false;
    bool anyOffScale = false;
    for (const StandTree& tree : stand.trees) {
        // Trees without a diameter or a height, or from a stand not shown, leave the top alone.
        if (!(tree.diameterMm > 0 && tree.heightM > 0) || !Shown(tree.stand, onlyStand))
            continue;
        const bool onScale = tree.heightM <= HeightCheck::kTallestM;
        anyOnScale = anyOnScale || onScale;
        anyOffScale = anyOffScale || !onScale;
        if (onScale)
            tallest = std::max(tallest, tree.heightM);
    }
    if (anyOffScale && !anyOnScale)
        tallest = HeightCheck::kTallestM;
    const double step = AxisStep(tallest);
    // The top is rounded up to a whole step: a tallest tree of 37 m gives step 5 and top 40 m.
    return std::ceil(tallest / step) * step;
}

QColor SpeciesColour(int species, int speciesCount)
{
    // Trees without a species are grey; the others take well-told-apart hues.
    if (species == speciesCount - 1)
        return QColor(0x80, 0x80, 0x80);
    static const QColor palette[] = {QColor(0x1b, 0x9e, 0x77), QColor(0xd9, 0x5f, 0x02), QColor(0x75, 0x70, 0xb3),
                                     QColor(0xe7, 0x29, 0x8a), QColor(0x66, 0xa6, 0x1e), QColor(0xe6, 0xab, 0x02),
                                     QColor(0xa6, 0x76, 0x1d), QColor(0x1f, 0x78, 0xb4)};
    constexpr int colours = int(std::size(palette));
    const QColor base = palette[species % colours];
    // The last species index is grey; the others cycle through eight hues, darker each round, so
    // species 10 (when not the last) takes the third hue darkened by factor 140.
    return species < colours ? base : base.darker(100 + 40 * (species / colours));
}

QChart* MakeDiameterChart(const StandData& stand, const DiameterDistribution& classes, bool stacked)
{
    auto* chart = new QChart;
    QAbstractBarSeries* series = stacked ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                                         : static_cast<QAbstractBarSeries*>(new QBarSeries);
    int highest = 0;
    // totals holds the stacked height of each class, summed over species.
    std::vector<int> totals(std::size_t(classes.classCount()), 0);
    for (int species : classes.speciesWithStems()) {
        auto* set = new QBarSet(SpeciesName(stand, species));
        set->setColor(SpeciesColour(species, int(stand.species.size())));
        set->setBorderColor(set->color().darker(130));
        const std::vector<int>& counts = classes.counts[std::size_t(species)];
        for (std::size_t k = 0; k < counts.size(); ++k) {
            *set << counts[k];
            totals[k] += counts[k];
            highest = std::max(highest, counts[k]);
        }
        series->append(set);
    }
    // Stacked bars reach the sum over species, so the tallest total sets the axis, not the tallest
    // single count.
    if (stacked && !totals.empty())
        highest = *std::max_element(totals.begin(), totals.end());
    series->setBarWidth(stacked ? 0.8 : 0.9);
    chart->addSeries(series);

    // Every class has a bar, every fifth centimetre a label: 61 labels do
    // not fit side by side. The first and last classes take in all below
    // and above them.
    auto* classAxis = new QCategoryAxis;
    classAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Categories sit at 0..classCount-1; the range adds half a class on each side so the outer
    // bars show whole.
    classAxis->setRange(-0.5, std::max(0, classes.classCount()) - 0.5);
    // When firstClass is 0 the loop does not run and the axis gets no labels.
    for (int k = classes.firstClass; k <= classes.lastClass && classes.firstClass; ++k) {
        const int label = DiameterClassLabel(k);
        const bool first = k == 1;
        const bool last = k == kLastDiameterClass;
        const bool end = k == classes.firstClass || k == classes.lastClass;
        // fromRound is the distance to the nearest multiple of 5: label 12 gives 2 and label 11
        // gives 1, so an end class at 12 is labelled while one at 11 is not.
        const int fromRound = std::min(label % 5, 5 - label % 5);
        // Each label is placed at its category position, counted from the first class shown.
        if (label % 5 == 0 || (end && fromRound > 1))
            classAxis->append(first ? QStringLiteral("≤%1").arg(label)
                              : last ? QStringLiteral("≥%1").arg(label)
                                     : QString::number(label),
                              k - classes.firstClass);
    }
    classAxis->setTitleText(Tx(TextId::DiameterClassAxis));
    auto* stemsAxis = new QValueAxis;
    // Whole stems only: ticks at a round whole step, never at fractions.
    const int top = std::max(1, highest);
    // The smallest 1-2-5 step that needs no more than eight ticks.
    int step = 1;
    // The loop does not break, but once step*8 reaches top the step stays: for top 37 it moves
    // from 1 to 2 to 5 and keeps 5.
    for (int next : {2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000})
        if (step * 8 < top)
            step = next;
    // Rounds up to a whole step with integers: (37 + 4) / 5 * 5 = 40.
    stemsAxis->setRange(0, (top + step - 1) / step * step);
    stemsAxis->setLabelFormat(QStringLiteral("%d"));
    RoundTicks(stemsAxis, step);
    stemsAxis->setTitleText(Tx(TextId::StemsAxis));
    chart->addAxis(classAxis, Qt::AlignBottom);
    chart->addAxis(stemsAxis, Qt::AlignLeft);
    series->attachAxis(classAxis);
    series->attachAxis(stemsAxis);
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

QChart* MakeHeightChart(const StandData& stand, const HeightCheck& check, int onlyStand)
{
    auto* chart = new QChart;
    const int speciesCount = int(stand.species.size());
    const double top = HeightChartTop(stand, onlyStand);
    // widest starts at 1 and thinnest very high, so the first tree sets both; with no tree at all,
    // thinnest is pulled down to widest before the curves are drawn.
    double widest = 1;
    double thinnest = 1e9;

    std::vector<QScatterSeries*> points(std::size_t(speciesCount), nullptr);
    QScatterSeries* offScale = nullptr;
    QSet<quint64> drawn;
    for (const StandTree& tree : stand.trees) {
        if (tree.diameterMm <= 0 || tree.heightM <= 0 || !Shown(tree.stand, onlyStand))
            continue;
        const double d = tree.diameterMm / 10;
        widest = std::max(widest, d);
        thinnest = std::min(thinnest, d);
        // A tree above the top is kept visible as a triangle on the top edge instead of stretching
        // the axis, and is not merged by spot.
        if (tree.heightM > top) {
            if (!offScale) {
                offScale = new QScatterSeries;
                offScale->setObjectName(QStringLiteral("offScale"));
                offScale->setName(Tx(TextId::OffScaleSeries));
                offScale->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
                offScale->setMarkerSize(12);
                offScale->setColor(QColor(0xd0, 0x10, 0x10));
                offScale->setBorderColor(Qt::black);
            }
            offScale->append(d, top);
            continue;
        }
        // The key packs the species from bit 44, the diameter in half-centimetres from bit 22 and
        // the height in quarter-metres in the low 22 bits; 23.4 cm and 18.3 m give spots 47 and
        // 73. Only the first tree with a key becomes a point.
        const quint64 spot = (quint64(quint32(tree.species)) << 44) | (quint64(std::lround(d * kSpotsPerCm)) << 22)
                             | quint64(std::lround(tree.heightM * kSpotsPerM) & 0x3fffff);
        if (drawn.contains(spot))
            continue;
        drawn.insert(spot);
        // One series per species, made when its first point arrives, so a species without a
        // plotted tree gets no legend entry.
        QScatterSeries*& series = points[std::size_t(tree.species)];
        if (!series) {
            series = new QScatterSeries;
            series->setName(SpeciesName(stand, tree.species));
            series->setColor(SpeciesColour(tree.species, speciesCount));
            series->setBorderColor(series->color());
            series->setMarkerSize(6);
        }
        series->append(d, tree.heightM);
    }
    for (QScatterSeries* series : points)
        if (series)
            chart->addSeries(series);
    if (offScale)
        chart->addSeries(offScale);

    // One line per curve of each stand: a stand's own curve, shared by its
    // species without their own, is drawn once; the legend names it once.
    QSet<int> standCurvesDrawn;
    bool standCurveNamed = false;
    thinnest = std::min(thinnest, widest);
    for (const HeightCheck::Curve& curve : check.curves) {
        // A stand's pooled curve already drawn is skipped, as is any curve of a stand not shown.
        if ((curve.pooled && standCurvesDrawn.contains(curve.stand)) || !Shown(curve.stand, onlyStand))
            continue;
        auto* line = new QLineSeries;
        line->setName(Tx(TextId::CurveOfSpecies)
                          .arg(curve.pooled ? Tx(TextId::AllTrees) : SpeciesName(stand, curve.species)));
        QPen pen(curve.pooled ? QColor(Qt::black) : SpeciesColour(curve.species, speciesCount).darker(120));
        pen.setWidthF(2);
        if (curve.pooled)
            pen.setStyle(Qt::DashLine);
        line->setPen(pen);
        constexpr int kSteps = 60;
        for (int i = 0; i <= kSteps; ++i) {
            // 61 samples run from the thinnest to the widest tree; values that are not finite or
            // lie above the top are left out, so a curve leaving the chart stops at its edge.
            const double d = thinnest + (widest - thinnest) * i / kSteps;
            const double h = curve.curve.heightAt(d);
            if (std::isfinite(h) && h <= top)
                line->append(d, h);
        }
        chart->addSeries(line);
        // A species' curve has its colour: only the stand's needs a name.
        if (!curve.pooled || standCurveNamed)
            chart->legend()->markers(line).value(0)->setVisible(false);
        if (curve.pooled) {
            standCurvesDrawn.insert(curve.stand);
            standCurveNamed = true;
        }
    }

    if (!check.flagged.empty()) {
        auto* far = new QScatterSeries;
        far->setName(Tx(TextId::FarFromCurveSeries));
        far->setMarkerSize(14);
        far->setColor(Qt::transparent);
        QPen ring(QColor(0xd0, 0x10, 0x10));
        ring.setWidthF(2);
        far->setPen(ring);
        for (const HeightCheck::Flag& flag : check.flagged) {
            const StandTree& tree = stand.trees[flag.tree];
            if (!Shown(tree.stand, onlyStand))
                continue;
            // The height is clamped to the top, so a flagged off-scale tree is ringed where its
            // triangle is.
            far->append(tree.diameterMm / 10, std::min(tree.heightM, top));
        }
        chart->addSeries(far);
        // The legend shows the ring, not the see-through fill.
        if (QLegendMarker* marker = chart->legend()->markers(far).value(0)) {
            marker->setBrush(Qt::white);
            marker->setPen(ring);
        }
    }

    auto* diameterAxis = new QValueAxis;
    // Steps that leave room for every label whatever the largest value: a
    // label that does not fit is shown as "...".
    const double diameterStep = widest > 60 ? std::max(10.0, AxisStep(widest)) : 5;
    diameterAxis->setRange(0, std::ceil(widest / diameterStep) * diameterStep);
    diameterAxis->setTitleText(Tx(TextId::DiameterAxis));
    diameterAxis->setLabelFormat(QStringLiteral("%d"));
    RoundTicks(diameterAxis, diameterStep);
    auto* heightAxis = new QValueAxis;
    heightAxis->setRange(0, top);
    heightAxis->setTitleText(Tx(TextId::HeightAxis));
    heightAxis->setLabelFormat(QStringLiteral("%d"));
    // Height ticks use the same step HeightChartTop rounded to, so the top falls on a tick.
    RoundTicks(heightAxis, AxisStep(top));
    chart->addAxis(diameterAxis, Qt::AlignBottom);
    chart->addAxis(heightAxis, Qt::AlignLeft);
    // Every series, curves and rings included, is attached to the same two axes.
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(diameterAxis);
        series->attachAxis(heightAxis);
    }
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

}  // namespace caliprog::gui
