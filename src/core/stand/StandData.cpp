/*
 * Turns the transfer's tree records into the stand's trees and names trees for the forester.
 * CollectStand reads species, diameter and height from the chosen field indexes, converting units
 * once per field, and keeps each tree's record index so PlaceOf can later recover its batch, lot
 * and number from the same records. TreeNumberField decides whether the first measure field can
 * serve as the table's own tree number.
 */
#include "stand/StandData.h"

#include <QHash>

namespace caliprog {

StandData CollectStand(const TransferRecords& records, const StandFields& fields)
{
    StandData stand;
    // An index of -1 or past the fields gives null, and a null field is not read: the species
    // stays none, the diameter and height 0.
    const auto field = [&](int index) -> const TransferField* {
        return index >= 0 && std::size_t(index) < records.measureFields.size()
                   ? &records.measureFields[std::size_t(index)]
                   : nullptr;
    };
    const TransferField* species = field(fields.species);
    const TransferField* diameter = field(fields.diameter);
    const TransferField* height = field(fields.height);
    const double toMm = diameter ? DiameterFactorToMm(*diameter) : 1;
    const double toM = height ? HeightFactorToM(*height) : 1;

    // A choice names its species by its list; any other field by the
    // values met, in the order they come.
    const bool byList = species && species->kind == FieldKind::Choice && !species->list.isEmpty();
    if (byList)
        stand.species = species->list;
    QHash<QString, int> seen;

    stand.trees.reserve(records.trees.size());
    for (std::size_t i = 0; i < records.trees.size(); ++i) {
        const QStringList& values = records.trees[i].values;
        StandTree tree;
        tree.record = std::uint32_t(i);
        tree.stand = records.trees[i].batch;
        tree.species = -1;
        if (species) {
            const QString name = ShownValue(*species, values, std::size_t(fields.species)).trimmed();
            if (!name.isEmpty()) {
                if (byList) {
                    // A name not in the list gives -1 here and is moved to no species below.
                    tree.species = int(species->list.indexOf(name));
                } else {
                    auto at = seen.find(name);
                    if (at == seen.end()) {
                        at = seen.insert(name, int(stand.species.size()));
                        stand.species << name;
                    }
                    tree.species = *at;
                }
            }
        }
        // A missing or negative value becomes 0, meaning not measured; in a cm field 25.3 becomes
        // 253 mm.
        if (diameter)
            tree.diameterMm = std::max(0.0, NumberValue(values, std::size_t(fields.diameter)).value_or(0) * toMm);
        if (height)
            tree.heightM = std::max(0.0, NumberValue(values, std::size_t(fields.height)).value_or(0) * toM);
        stand.trees.push_back(tree);
    }
    // The empty name can only go last once every name has been seen, so noSpecies is known just
    // now, and the trees left at -1 are moved onto it.
    stand.species << QString();
    for (StandTree& tree : stand.trees)
        if (tree.species < 0)
            tree.species = stand.noSpecies();
    return stand;
}

int TreeNumberField(const TransferRecords& records, const StandFields& fields)
{
    // Only a number field at index 0 that is neither the chosen diameter nor the chosen height
    // qualifies.
    const bool numbers = !records.measureFields.empty() && FitsAsMeasurement(records.measureFields[0])
                         && fields.diameter != 0 && fields.height != 0;
    return numbers ? 0 : -1;
}

TreePlace PlaceOf(const TransferRecords& records, std::uint32_t record)
{
    TreePlace place;
    // A record past the trees gives an empty batch and lot and tree 0.
    if (record >= records.trees.size())
        return place;
    const TransferTree& tree = records.trees[record];
    place.tree = tree.number;
    if (tree.batch >= 0 && !records.batches[std::size_t(tree.batch)].values.isEmpty())
        place.batch = records.batches[std::size_t(tree.batch)].values.first();
    if (tree.lot >= 0 && !records.lots[std::size_t(tree.lot)].values.isEmpty())
        place.lot = records.lots[std::size_t(tree.lot)].values.first();
    return place;
}

}  // namespace caliprog
