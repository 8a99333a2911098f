#include "stand/MeasureAgainList.h"

#include "app/Language.h"

#include <QLocale>
#include <cmath>

namespace caliprog {

ResultGrid MeasureAgainList(const TransferRecords& records, const StandFields& fields, const StandData& stand,
                            const HeightCheck& check)
{
    const int ownNumber = TreeNumberField(records, fields);
    QStringList heads{Tx(TextId::BatchColumn), Tx(TextId::LotColumn)};
    if (ownNumber >= 0)
        heads << records.measureFields[std::size_t(ownNumber)].name;
    heads << Tx(TextId::PlaceInLotColumn) << Tx(TextId::StandSpecies) << Tx(TextId::DiameterAxis)
          << Tx(TextId::HeightAxis) << Tx(TextId::CurveHeightColumn) << Tx(TextId::WhyColumn);

    ResultGrid grid;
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
        cells << QString::number(place.tree)
              << (tree.species == stand.noSpecies() ? Tx(TextId::NoSpecies) : stand.species[tree.species])
              << number(tree.diameterMm / 10) << number(tree.heightM)
              << (std::isfinite(flag.expectedM) ? number(flag.expectedM) : QString())
              << Tx(flag.why == HeightCheck::Why::NoSuchTree ? TextId::WhyNoSuchTree : TextId::WhyFarFromCurve);
        for (qsizetype c = 0; c < cells.size(); ++c)
            grid.setText(int(c) + 1, row, cells[c]);
        ++row;
    }
    return grid;
}

}  // namespace caliprog
