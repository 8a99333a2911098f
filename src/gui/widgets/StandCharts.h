#pragma once

#include "stand/DiameterDistribution.h"
#include "stand/HeightCheck.h"
#include "stand/StandData.h"

#include <QColor>

class QChart;

namespace caliprog::gui {

// The colour of a species, the same in both charts.
QColor SpeciesColour(int species, int speciesCount);

// Stems per diameter class, one bar set per species with stems, stacked or
// side by side. The chart is the caller's.
QChart* MakeDiameterChart(const StandData& stand, const DiameterDistribution& classes, bool stacked);

// Diameter against height, a point per tree with both (trees on the same
// spot of the chart drawn once), each stand's curve of each species, and
// the trees far from their curve ringed in red. The height axis ends at the
// tallest height a tree can have or below (HeightChartTop): taller ones are
// drawn at its edge as triangles of their own series.
// onlyStand (a batch index) shows one stand's trees and curves alone.
inline constexpr int kEveryStand = -2;
QChart* MakeHeightChart(const StandData& stand, const HeightCheck& check, int onlyStand = kEveryStand);

// The top of the height axis: the tallest height that a tree of the stands
// shown can have (at least 5 m), rounded up to the axis's step.
double HeightChartTop(const StandData& stand, int onlyStand = kEveryStand);

// The smallest step of 1, 2 or 5 times a power of ten that puts no more
// than eight steps between 0 and top.
double AxisStep(double top);

}  // namespace caliprog::gui
