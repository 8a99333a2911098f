#pragma once

#include "calc/CalculationStore.h"

#include <QString>
#include <optional>
#include <vector>

namespace caliprog {

class CubicTable;
class ResultGrid;

// The diameter class of a diameter in mm: 1 for 10 cm and below, k for
// k + 9 cm, 61 for 70 cm and above (the cm rounded, a half to even).
int DiameterClass(qint32 diameterMm);

// The rows of the species tables the inventory wrote, in writing order:
// the heading row and the "Total" row of each.
struct SpeciesRows {
    std::vector<int> headerRows;
    std::vector<int> totalRows;
};

// The shown value of a batch or lot field: a date code as a date in the
// user's short date format; a value of a field with a value list as its
// list item, the code counted from 0 for batch fields and from 1 for lot
// fields; any other value as it stands. Nothing when the date or the code
// cannot be read.
std::optional<QString> ShownBatchValue(const FieldDef& field, const QString& value);
std::optional<QString> ShownLotValue(const FieldDef& field, const QString& value);

// The stand tables of the inventory with cubic coefficients, written into
// the grid (8 columns) for every lot with trees: a separator line, the
// batch and lot values, and per species the trees counted by diameter class
// and cubing form with their coefficient and mean height. The trees' slots
// are: 0 the cubing form (1 to 6), 1 the diameter in mm, 2 the species (1
// to 20, an item of the fourth measure field's list), 3 the height.
// False when the data do not suit it (text 186); the grid is then partly
// written and not to be used.
bool RunInventory(const CalculationStore& store, const CubicTable& coefficients, ResultGrid& grid,
                  SpeciesRows& rows);

// The trees of one diameter class and cubing form that get no volume: the
// coefficient of their class and form is blank or 0.
struct TreesWithoutVolume {
    int diameterClass = 0;
    int form = 0;
    int trees = 0;  // over all species, lots and batches the inventory covers
};
// Every such class and form with trees, class by class, form by form. The
// inventory still runs: a table may leave out what no tree of its user has.
std::vector<TreesWithoutVolume> FindTreesWithoutVolume(const CalculationStore& store,
                                                       const CubicTable& coefficients);

}  // namespace caliprog
