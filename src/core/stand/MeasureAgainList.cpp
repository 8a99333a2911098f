/*
 * Builds the measure-again table from the check's flags: a heading row, then one row per flag in
 * the order the check lists them, each cell read back from the stand's tree and its transfer
 * record. The tree-number column is added to the headings and to every row under the same test, so
 * all rows have the same width.
 */
#include "stand/MeasureAgainList.h"

#include <QLocale>
#include <cmath>

namespace caliprog {

ResultGrid MeasureAgainList(const TransferRecords& records, const StandFields& fields, const StandData& stand,
                            const HeightCheck& check, const MeasureAgainWords& words)
{
    const int ownNumber = TreeNumberField(records, fields);
    QStringList heads{words.batch, words.lot};
    if (ownNumber >= 0)
        heads << records.measureFields[std::size_t(ownNumber)].name;
    heads << words.placeInLot << words.species << words.diameter << words.height << words.curveHeight << words.why;

    ResultGrid grid;
    // One row per flag plus the heading row; a check with no flags gives a grid of headings only.
    grid.reset(int(check.flagged.size()) + 1, int(heads.size()));
    for (qsizetype c = 0; c < heads.size(); ++c)
        grid.setText(int(c) + 1, 1, heads[c]);
    const QLocale locale;
    const auto number = [&](double value) { return locale.toString(value, 'f', 1); };
    int row = 2;
    for (const HeightCheck::Flag& flag : check.flagged) {
        const StandTree& tree = stand.trees[flag.tree];
        const TreePlace place = PlaceOf(records, tree.record);
        QStringList cells{place.batch, place.lot};
        if (ownNumber >= 0)
            cells << records.trees[tree.record].values.value(ownNumber);
        // Diameters are kept in mm and shown in cm with one decimal, so 253 mm reads 25.3 in the
        // user's locale; a flag with no curve leaves the curve height empty.
        cells << QString::number(place.tree)
              << (tree.species == stand.noSpecies() ? words.noSpecies : stand.species[tree.species])
              << number(tree.diameterMm / 10) << number(tree.heightM)
              << (std::isfinite(flag.expectedM) ? number(flag.expectedM) : QString())
              << (flag.why == HeightCheck::Why::NoSuchTree ? words.noSuchTree : words.farFromCurve);
        for (qsizetype c = 0; c < cells.size(); ++c)
            grid.setText(int(c) + 1, row, cells[c]);
        ++row;
    }
    return grid;
}

}  // namespace caliprog
