#pragma once

#include "stand/StandData.h"

#include <vector>

namespace caliprog {

// Stems per diameter class and species, the classes as the inventory's:
// 1 for 10 cm and below, k for k + 9 cm, 61 for 70 cm and above.
struct DiameterDistribution {
    int firstClass = 0;  // the smallest and largest class with a stem; 0: none
    int lastClass = 0;
    // counts[species][class - firstClass], every species of the stand.
    std::vector<std::vector<int>> counts;

    int classCount() const { return firstClass ? lastClass - firstClass + 1 : 0; }
    // The species that have stems, in the stand's order.
    std::vector<int> speciesWithStems() const;
    int stems(int species) const;
};

// Trees without a diameter are not counted.
DiameterDistribution CountDiameterClasses(const StandData& stand);

// The label of a class on the chart: its centimetres, as the inventory
// labels it (10 stands for 10 cm and below, 70 for 70 cm and above).
int DiameterClassLabel(int diameterClass);

}  // namespace caliprog
