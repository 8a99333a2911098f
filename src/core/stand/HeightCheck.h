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

// Heights no tree of its diameter has, whatever the stand: at or below
// breast height, above the tallest trees of the forests measured, or a
// sapling's height on a tree of timber size.
bool ImpossibleHeight(double diameterCm, double heightM);

// The height curves of each stand (a batch: the lots and trees after its
// record) and the trees far from them: heights that are likely measuring or
// typing mistakes, to be measured again.
struct HeightCheck {
    struct Curve {
        int stand = -1;  // the batch it was fitted in; -1: trees before any batch
        int species = 0;
        NaslundCurve curve;
        bool pooled = false;  // too few heights of its own: the stand's curve
        int trees = 0;        // the trees with a height it was fitted to
        double spread = 0;    // the robust spread of the heights around it, m
    };
    enum class Why {
        FarFromCurve,  // further from its curve than the limit
        NoSuchTree,    // an impossible height (ImpossibleHeight), curve or not
    };
    struct Flag {
        std::uint32_t tree = 0;  // index into the stand's trees
        double expectedM = 0;  // NaN: no curve to judge by
        double residualM = 0;  // measured − expected
        Why why = Why::FarFromCurve;
    };
    std::vector<Curve> curves;  // by stand, then species
    std::vector<Flag> flagged;  // in the order of the trees
    // A tree is flagged when its height is further from the curve than this
    // many spreads, and the spread is never taken below minSpreadM.
    static constexpr double kSpreads = 3.5;
    static constexpr double kMinSpreadM = 1.0;
    static constexpr int kMinTreesPerCurve = 5;
    // No tree is taller; none of this diameter or more is lower than kLowestM.
    static constexpr double kTallestM = 60;
    static constexpr double kLowestM = 3;
    static constexpr double kLowestFromCm = 10;

    // The curve a tree of the stand and species was judged by; null when none.
    const Curve* curveOf(int stand, int species) const;
};

// Within each stand, every species with at least kMinTreesPerCurve heights
// gets its own curve, the others the stand's, judged alike; trees with a
// diameter and a height are checked. Each curve is fitted twice, the second
// time without the trees the first flagged, so that the mistakes do not
// bend it; impossible heights take no part in any fit and are listed
// whatever the curve.
HeightCheck CheckHeights(const StandData& stand);

}  // namespace caliprog
