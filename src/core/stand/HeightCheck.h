#pragma once

#include "stand/StandData.h"

#include <optional>
#include <vector>

namespace caliprog {

// Näslund's height curve: h = 1.3 + d² / (a + b·d)², d in cm, h in m.
struct NaslundCurve {
    double a = 0;
    double b = 0;
    // NaN where the curve does not reach (a + b·d not above 0).
    double heightAt(double diameterCm) const;
};

struct DiameterHeight {
    double diameterCm;
    double heightM;
};

// Least squares on its linear form d / √(h − 1.3) = a + b·d. Trees not
// above breast height cannot take part. Nothing with fewer than three
// such trees or a single diameter, or when a or b is not above 0 (no curve
// that rises and levels off).
std::optional<NaslundCurve> FitNaslund(const std::vector<DiameterHeight>& trees);

// The height curves of the stand and the trees far from them: heights that
// are likely measuring or typing mistakes, to be measured again.
struct HeightCheck {
    struct Curve {
        int species = 0;
        NaslundCurve curve;
        bool pooled = false;  // too few heights of its own: the stand's curve
        int trees = 0;        // the trees with a height it was fitted to
        double spread = 0;    // the robust spread of the heights around it, m
    };
    struct Flag {
        std::uint32_t tree = 0;  // index into the stand's trees
        double expectedM = 0;  // NaN: below breast height with no curve to judge by
        double residualM = 0;  // measured − expected
    };
    std::vector<Curve> curves;
    std::vector<Flag> flagged;  // in the order of the trees
    // A tree is flagged when its height is further from the curve than this
    // many spreads, and the spread is never taken below minSpreadM.
    static constexpr double kSpreads = 3.5;
    static constexpr double kMinSpreadM = 1.0;
    static constexpr int kMinTreesPerCurve = 5;
    // A species judged by the stand's curve is flagged only this many
    // times further off.
    static constexpr double kPooledLeniency = 2.0;
};

// Every species with at least kMinTreesPerCurve heights gets its own curve,
// the others the stand's; trees with a diameter and a height are checked.
// Each curve is fitted twice, the second time without the trees the first
// flagged, so that the mistakes do not bend it.
HeightCheck CheckHeights(const StandData& stand);

}  // namespace caliprog
