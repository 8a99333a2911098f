#include "stand/HeightCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace caliprog {

namespace {

constexpr double kBreastHeightM = 1.3;

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2)
        return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

// The median absolute deviation, scaled to a standard deviation.
double RobustSpread(const std::vector<double>& residuals)
{
    const double centre = Median(residuals);
    std::vector<double> deviations;
    deviations.reserve(residuals.size());
    for (double r : residuals)
        deviations.push_back(std::abs(r - centre));
    return 1.4826 * Median(std::move(deviations));
}

struct Measured {
    std::uint32_t tree;
    DiameterHeight at;
};

constexpr double kNoHeight = std::numeric_limits<double>::quiet_NaN();

// Further from the curve than limit, or below breast height, where no tree
// has a breast-height diameter.
bool FarFrom(const NaslundCurve& curve, const DiameterHeight& t, double limit)
{
    const double expected = curve.heightAt(t.diameterCm);
    return !std::isfinite(expected) || std::abs(t.heightM - expected) > limit || t.heightM <= kBreastHeightM;
}

HeightCheck::Flag FlagOf(const NaslundCurve& curve, const Measured& m)
{
    const double expected = curve.heightAt(m.at.diameterCm);
    return {m.tree, expected, m.at.heightM - expected};
}

double LinearForm(const DiameterHeight& t)
{
    return t.diameterCm / std::sqrt(t.heightM - kBreastHeightM);
}

// A first look in the curve's linear form, where a low height (a slipped
// decimal point) stands far out and would pull a least-squares fit towards
// it: a line through the medians of the slopes between trees (Theil and
// Sen's), and the trees far from it take no part in the fits that follow.
std::vector<char> FarInLinearForm(const std::vector<Measured>& trees)
{
    std::vector<char> far(trees.size(), 1);
    std::vector<std::size_t> usable;
    for (std::size_t i = 0; i < trees.size(); ++i)
        if (trees[i].at.heightM > kBreastHeightM && trees[i].at.diameterCm > 0)
            usable.push_back(i);
    if (usable.size() < 3)
        return far;
    // Pairs of at most a few hundred trees spread over the stand: enough
    // for the medians, and quick with any number of trees.
    constexpr std::size_t kSample = 300;
    std::vector<std::size_t> sample;
    for (std::size_t k = 0; k < std::min(kSample, usable.size()); ++k)
        sample.push_back(usable[k * usable.size() / std::min(kSample, usable.size())]);
    std::vector<double> slopes;
    for (std::size_t i = 0; i < sample.size(); ++i)
        for (std::size_t j = i + 1; j < sample.size(); ++j) {
            const DiameterHeight& p = trees[sample[i]].at;
            const DiameterHeight& q = trees[sample[j]].at;
            if (p.diameterCm != q.diameterCm)
                slopes.push_back((LinearForm(q) - LinearForm(p)) / (q.diameterCm - p.diameterCm));
        }
    if (slopes.empty())
        return far;
    const double b = Median(std::move(slopes));
    std::vector<double> intercepts;
    for (std::size_t i : sample)
        intercepts.push_back(LinearForm(trees[i].at) - b * trees[i].at.diameterCm);
    const double a = Median(std::move(intercepts));

    std::vector<double> residuals(trees.size(), kNoHeight);
    std::vector<double> finite;
    for (std::size_t i : usable) {
        residuals[i] = LinearForm(trees[i].at) - (a + b * trees[i].at.diameterCm);
        finite.push_back(residuals[i]);
    }
    // Never below a tenth: about a metre of height at the common sizes.
    const double spread = std::max(RobustSpread(finite), 0.1);
    for (std::size_t i : usable)
        far[i] = std::abs(residuals[i]) > 2 * HeightCheck::kSpreads * spread;
    return far;
}

// Fits, flags, fits again without the flagged and flags against that.
// Nothing when no curve can be fitted.
std::optional<HeightCheck::Curve> FitAndFlag(const std::vector<Measured>& trees, int species, bool pooled,
                                             std::vector<HeightCheck::Flag>& flags)
{
    HeightCheck::Curve result{-1, species, {}, pooled, int(trees.size()), 0};
    // A tree once found far stays out of the fits: a low height pulls a
    // fit in the linear form so hard that, let back in, it would bend the
    // curve enough to hide itself.
    std::vector<char> excluded = FarInLinearForm(trees);
    std::vector<char> far(trees.size(), 0);
    for (int round = 0; round < 2; ++round) {
        std::vector<DiameterHeight> kept;
        kept.reserve(trees.size());
        for (std::size_t i = 0; i < trees.size(); ++i)
            if (!excluded[i])
                kept.push_back(trees[i].at);
        const std::optional<NaslundCurve> curve = FitNaslund(kept);
        if (!curve)
            return round == 0 ? std::nullopt : std::optional(result);
        result.curve = *curve;
        // The spread is measured on the trees the curve was fitted to.
        std::vector<double> residuals;
        residuals.reserve(kept.size());
        for (const DiameterHeight& t : kept) {
            const double r = t.heightM - curve->heightAt(t.diameterCm);
            if (std::isfinite(r))
                residuals.push_back(r);
        }
        result.spread = RobustSpread(residuals);
        const double limit = HeightCheck::kSpreads * std::max(result.spread, HeightCheck::kMinSpreadM);
        for (std::size_t i = 0; i < trees.size(); ++i) {
            far[i] = FarFrom(*curve, trees[i].at, limit);
            excluded[i] = excluded[i] || far[i];
        }
    }
    for (std::size_t i = 0; i < trees.size(); ++i)
        if (far[i])
            flags.push_back(FlagOf(result.curve, trees[i]));
    return result;
}

}  // namespace

double NaslundCurve::heightAt(double diameterCm) const
{
    const double denominator = a + b * diameterCm;
    if (!(denominator > 0) || !(diameterCm > 0))
        return std::numeric_limits<double>::quiet_NaN();
    const double ratio = diameterCm / denominator;
    return kBreastHeightM + ratio * ratio;
}

std::optional<NaslundCurve> FitNaslund(const std::vector<DiameterHeight>& trees)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const DiameterHeight& t : trees) {
        if (!(t.heightM > kBreastHeightM) || !(t.diameterCm > 0))
            continue;
        const double x = t.diameterCm;
        const double y = LinearForm(t);
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    if (n < 3)
        return std::nullopt;
    const double varianceX = sxx - sx * sx / n;
    if (!(varianceX > 1e-9 * std::max(1.0, sxx)))
        return std::nullopt;
    const double b = (sxy - sx * sy / n) / varianceX;
    const double a = (sy - b * sx) / n;
    // Only a and b above 0 give a curve that rises with the diameter and
    // levels off (at 1.3 + 1/b² m); heights that show no such growth have
    // no height curve.
    if (!std::isfinite(a) || !std::isfinite(b) || !(a > 0) || !(b > 0))
        return std::nullopt;
    return NaslundCurve{a, b};
}

bool ImpossibleHeight(double diameterCm, double heightM)
{
    return heightM <= kBreastHeightM || heightM > HeightCheck::kTallestM
           || (diameterCm >= HeightCheck::kLowestFromCm && heightM < HeightCheck::kLowestM);
}

const HeightCheck::Curve* HeightCheck::curveOf(int stand, int species) const
{
    for (const Curve& curve : curves)
        if (curve.stand == stand && curve.species == species)
            return &curve;
    return nullptr;
}

namespace {

// The curves of one stand, and its trees far from them.
void CheckStand(const std::vector<std::vector<Measured>>& bySpecies, int stand, HeightCheck& check)
{
    std::vector<Measured> all;
    for (const std::vector<Measured>& trees : bySpecies)
        all.insert(all.end(), trees.begin(), trees.end());
    std::vector<char> ownCurve(bySpecies.size(), 0);
    bool anyWithout = false;
    for (std::size_t s = 0; s < bySpecies.size(); ++s) {
        if (bySpecies[s].empty())
            continue;
        if (int(bySpecies[s].size()) >= HeightCheck::kMinTreesPerCurve) {
            if (auto curve = FitAndFlag(bySpecies[s], int(s), false, check.flagged)) {
                curve->stand = stand;
                check.curves.push_back(*curve);
                ownCurve[s] = 1;
                continue;
            }
        }
        anyWithout = true;
    }
    if (!anyWithout || int(all.size()) < HeightCheck::kMinTreesPerCurve)
        return;
    // The stand's curve, fitted to every tree of it, judges the trees of
    // the species without a curve of their own, at the same limit: a
    // wider one lets through the very mistakes a short list is for.
    std::vector<HeightCheck::Flag> standFlags;
    const std::optional<HeightCheck::Curve> standCurve = FitAndFlag(all, -1, true, standFlags);
    if (!standCurve)
        return;
    const double limit = HeightCheck::kSpreads * std::max(standCurve->spread, HeightCheck::kMinSpreadM);
    for (std::size_t s = 0; s < bySpecies.size(); ++s) {
        if (ownCurve[s] || bySpecies[s].empty())
            continue;
        HeightCheck::Curve curve = *standCurve;
        curve.stand = stand;
        curve.species = int(s);
        curve.trees = int(bySpecies[s].size());
        check.curves.push_back(curve);
        for (const Measured& m : bySpecies[s])
            if (FarFrom(curve.curve, m.at, limit))
                check.flagged.push_back(FlagOf(curve.curve, m));
    }
}

}  // namespace

HeightCheck CheckHeights(const StandData& stand)
{
    HeightCheck check;
    const std::size_t speciesCount = std::size_t(stand.species.size());
    // The trees each stand's curves are fitted to, by species; the stands
    // in the order they come, trees before any batch first.
    std::map<int, std::vector<std::vector<Measured>>> stands;
    std::vector<Measured> impossible;
    for (std::size_t i = 0; i < stand.trees.size(); ++i) {
        const StandTree& tree = stand.trees[i];
        if (!(tree.diameterMm > 0 && tree.heightM > 0))
            continue;
        const Measured m{std::uint32_t(i), {tree.diameterMm / 10, tree.heightM}};
        if (ImpossibleHeight(m.at.diameterCm, m.at.heightM)) {
            impossible.push_back(m);
            continue;
        }
        auto& bySpecies = stands[tree.stand];
        bySpecies.resize(speciesCount);
        bySpecies[std::size_t(tree.species)].push_back(m);
    }
    for (const auto& [standIndex, bySpecies] : stands)
        CheckStand(bySpecies, standIndex, check);

    for (const Measured& m : impossible) {
        const StandTree& tree = stand.trees[m.tree];
        const HeightCheck::Curve* curve = check.curveOf(tree.stand, tree.species);
        HeightCheck::Flag flag = curve ? FlagOf(curve->curve, m) : HeightCheck::Flag{m.tree, kNoHeight, kNoHeight};
        flag.why = HeightCheck::Why::NoSuchTree;
        check.flagged.push_back(flag);
    }
    std::sort(check.flagged.begin(), check.flagged.end(),
              [](const HeightCheck::Flag& x, const HeightCheck::Flag& y) { return x.tree < y.tree; });
    std::sort(check.curves.begin(), check.curves.end(), [](const HeightCheck::Curve& x, const HeightCheck::Curve& y) {
        return std::pair(x.stand, x.species) < std::pair(y.stand, y.species);
    });
    return check;
}

}  // namespace caliprog
