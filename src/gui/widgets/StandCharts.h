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
// spot of the chart drawn once), each species' height curve, and the trees
// far from their curve ringed in red.
QChart* MakeHeightChart(const StandData& stand, const HeightCheck& check);

}  // namespace caliprog::gui
