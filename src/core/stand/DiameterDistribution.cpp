/*
 * Counts each species' stems per diameter class, keeping only the span from the smallest to the
 * largest occupied class, so every species' row has the same length.
 */
#include "stand/DiameterDistribution.h"

#include "calc/Inventory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace caliprog {

int DiameterClassLabel(int diameterClass)
{
    // Class 1 gives 10 and class 61 gives 70.
    return diameterClass + 9;
}

std::vector<int> DiameterDistribution::speciesWithStems() const
{
    std::vector<int> species;
    for (std::size_t s = 0; s < counts.size(); ++s)
        if (stems(int(s)) > 0)
            species.push_back(int(s));
    return species;
}

int DiameterDistribution::stems(int species) const
{
    const std::vector<int>& row = counts[std::size_t(species)];
    return std::accumulate(row.begin(), row.end(), 0);
}

DiameterDistribution CountDiameterClasses(const StandData& stand)
{
    DiameterDistribution distribution;
    // 62 slots let class 61 be used directly as an index.
    std::vector<std::array<int, 62>> byClass(std::size_t(stand.species.size()), std::array<int, 62>{});
    // first starts above every class and last at 0, so last still being 0 afterwards means no tree
    // was counted.
    int first = 62;
    int last = 0;
    for (const StandTree& tree : stand.trees) {
        if (tree.diameterMm <= 0)
            continue;
        // The cap keeps the rounded value within qint32.
        const int diameterClass = DiameterClass(qint32(std::lround(std::min(tree.diameterMm, 1e9))));
        ++byClass[std::size_t(tree.species)][std::size_t(diameterClass)];
        first = std::min(first, diameterClass);
        last = std::max(last, diameterClass);
    }
    if (last == 0) {
        // With no stems, each species gets an empty row and firstClass stays 0, so classCount is
        // 0.
        distribution.counts.assign(byClass.size(), {});
        return distribution;
    }
    distribution.firstClass = first;
    distribution.lastClass = last;
    for (const auto& classes : byClass)
        distribution.counts.emplace_back(classes.begin() + first, classes.begin() + last + 1);
    return distribution;
}

}  // namespace caliprog
