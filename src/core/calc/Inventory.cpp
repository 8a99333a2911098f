/*
 * Builds the inventory's stand tables into a ResultGrid and lists the class-and-form pairs whose
 * coefficient gives no volume. RunInventory hands the store, the coefficient table and the grid to
 * an InventoryWriter. The writer walks every batch and lot and writes each lot's separator and
 * field rows. It then tallies the lot's trees into an InventoryTally by species, form and diameter
 * class, and writes one table per species present. All these steps share the writer's row cursor
 * r_, so they must run in that order. The heading and Total rows the writer records in SpeciesRows
 * are the ones the report and the chart read back later.
 */
#include "calc/Inventory.h"

#include "calc/CalcNumbers.h"
#include "calc/CubicTable.h"
#include "text/Numbers.h"
#include "transfer/ResultGrid.h"
#include "transfer/TransferValues.h"

#include <QLocale>
#include <array>
#include <limits>
#include <stdexcept>

namespace caliprog {

namespace {

constexpr int kSpeciesCount = 20;
constexpr int kSeparatorLength = 79;
constexpr int kInventoryColumns = 8;

struct InventoryCell {
    // tally() refuses the tree that would take this past qint16's maximum, so it never exceeds
    // 32767.
    qint32 trees = 0;  // up to 32767
    // Wider than the qint32 range tally() allows, so the sum can be checked after each addition
    // without overflowing first.
    qint64 heightSum = 0;
    // Counts only trees with a positive height, so the mean height leaves unmeasured trees out.
    qint32 heightCount = 0;
    // Stays "0" for a cell no tree reached; tally() overwrites it with the normalized coefficient
    // of the cell's class and form.
    QString coefficient = QStringLiteral("0");
};

// Species 1 to 20, forms 1 to 6, diameter classes 1 to 61.
class InventoryTally {
public:
    // Flat index with species outermost, then form, then class. Nothing is checked here, so
    // callers must keep each argument in range. With 6 forms and 61 classes, species 2, form 1,
    // class 1 lands at (1 × 6 + 0) × 61 = 366.
    InventoryCell& at(int species, int form, int diameterClass)
    {
        return cells_[static_cast<size_t>(((species - 1) * kCubingFormCount + form - 1) * kDiameterClassCount
                                          + diameterClass - 1)];
    }
    void reset() { cells_.fill(InventoryCell()); }
    // True as soon as any form and class of the species holds a tree; writeSpecies uses it to skip
    // species that get no table.
    bool hasSpecies(int species)
    {
        for (int f = 1; f <= kCubingFormCount; ++f)
            for (int j = 1; j <= kDiameterClassCount; ++j)
                if (at(species, f, j).trees > 0)
                    return true;
        return false;
    }

private:
    std::array<InventoryCell, kSpeciesCount * kCubingFormCount * kDiameterClassCount> cells_;
};

// codeBase shifts a list code onto the 1-based items. Batch fields pass 1, so code 0 shows item 1.
// Lot fields pass 0, so code 0 falls below 1 and gives nothing. Type 3 fields hold date codes, and
// a field whose first item is blank has no list and shows its value unchanged.
std::optional<QString> ShownValue(const FieldDef& field, const QString& value, int codeBase)
{
    if (field.typeCode == 3) {
        const std::optional<QDate> date = DateFromCode(value);
        if (!date)
            return std::nullopt;
        return ShortDateText(*date, QLocale::system());
    }
    if (IsBlank(field.item(1)))
        return value;
    // The bound of a million keeps the addition of codeBase from overflowing. Any code that falls
    // outside 1 to kListItemCount after the shift counts as unreadable.
    const std::optional<qint32> code = LenientInteger(value, -1000000, 1000000);
    if (!code || *code + codeBase < 1 || *code + codeBase > kListItemCount)
        return std::nullopt;
    return field.item(*code + codeBase);
}

class InventoryWriter {
public:
    InventoryWriter(const CalculationStore& store, const CubicTable& coefficients, ResultGrid& grid,
                    SpeciesRows& rows)
        : store_(store), coefficients_(coefficients), grid_(grid), rows_(rows)
    {
    }

    // A lot is written only when its first tree has a form of 1 or more; FindTreesWithoutVolume
    // skips lots by the same test.
    bool run()
    {
        grid_.reset(0, 1);
        rows_ = SpeciesRows();
        bool first = true;
        for (int t = 1; t <= kBatchCount; ++t) {
            for (int a = 1; a <= kLotCount; ++a) {
                if (store_.tree(t, a, 1)[0] < 1)
                    continue;
                // The first lot starts at row 4, leaving rows 1 to 3 empty. Each later lot starts
                // two rows below the row after the previous lot's last line, leaving two empty
                // rows between them.
                r_ += first ? 4 : 2;
                first = false;
                if (!writeLot(t, a))
                    return false;
            }
        }
        grid_.setRowCount(r_);
        grid_.setColumnCount(kInventoryColumns);
        return true;
    }

private:
    void write(int column, int row, const QString& text) { grid_.setText(column, row, text); }

    // The names of the fields in row R - 1, their shown values in row R.
    using Definition = const FieldDef& (CalculationStore::*)(int) const;
    using Shown = std::optional<QString> (*)(const FieldDef&, const QString&);
    // Names go one row above the cursor and values on it, each in its own column from 1. A single
    // unreadable value stops the whole run with false, and the cells already written stay in the
    // grid.
    bool writeFields(int count, Definition definition, const ValueSlots& values, Shown shownValue)
    {
        for (int k = 1; k <= count; ++k) {
            const FieldDef& def = (store_.*definition)(k);
            const std::optional<QString> shown = shownValue(def, values[k - 1]);
            if (!shown)
                return false;
            write(k, r_ - 1, def.name);
            write(k, r_, *shown);
        }
        return true;
    }

    // Traced from r_ = 4: the separator goes on row 4, batch names on 6 and values on 7, and lot
    // names on 8 and values on 9 when shown. The cursor then stands at 10, and the first species
    // heading lands on 12.
    bool writeLot(int t, int a)
    {
        write(1, r_, QString(kSeparatorLength, QLatin1Char('_')));
        r_ += 3;
        if (!writeFields(store_.headerDefCount(), &CalculationStore::headerDef, store_.batchValues(t),
                         ShownBatchValue))
            return false;
        const ValueSlots& lot = store_.lotValues(t, a);
        // The lot number must be a plain integer. Only a positive number, with more than one lot
        // field, brings in the lot's field rows.
        const std::optional<qint32> lotNumber = StrictInteger(lot[0], std::numeric_limits<qint32>::min(),
                                                              std::numeric_limits<qint32>::max());
        if (!lotNumber)
            return false;
        if (*lotNumber > 0 && store_.lotDefCount() > 1) {
            r_ += 2;
            if (!writeFields(store_.lotDefCount(), &CalculationStore::lotDef, lot, ShownLotValue))
                return false;
        }
        r_ += 1;
        return tally(t, a) && writeSpecies();
    }

    bool tally(int t, int a)
    {
        // The same tally serves every lot, so it must be cleared before each one.
        tally_->reset();
        for (const auto& [number, tree] : store_.filledTrees(t, a)) {
            // Trees without a form are skipped. A form above the count or a species outside 1 to
            // 20 fails the run, because at() does no bounds check.
            if (tree[0] < 1)
                continue;
            const int form = tree[0];
            const int species = tree[2];
            if (form > kCubingFormCount || species < 1 || species > kSpeciesCount)
                return false;
            const int diameterClass = DiameterClass(tree[1]);
            InventoryCell& cell = tally_->at(species, form, diameterClass);
            // A cell stops at 32767 trees; the next tree fails the run instead of being lost.
            if (cell.trees == std::numeric_limits<qint16>::max())
                return false;
            ++cell.trees;
            cell.heightSum += tree[3];
            if (cell.heightSum > std::numeric_limits<qint32>::max()
                || cell.heightSum < std::numeric_limits<qint32>::min())
                return false;
            // The coefficient depends only on class and form, so every tree of a cell writes the
            // same text.
            cell.coefficient = NormalizeDecimal(coefficients_.text(diameterClass, form));
            if (tree[3] > 0)
                ++cell.heightCount;
        }
        return true;
    }

    // Writes the species tables in species order. Each table has a heading row, one row per class
    // and form with trees (class outer, form inner), and a Total row. Column 7 stays empty for the
    // report's volume formula.
    bool writeSpecies()
    {
        static const QStringList kHeads = {
            QStringLiteral("Forma"), QStringLiteral("Diametro"), QStringLiteral("Nº DE ARBOLES"),
            QStringLiteral("ESPECIE"), QStringLiteral("COEF"), QStringLiteral("Altura"),
            QStringLiteral("VOLUMEN TOTAL")};
        for (int s = 1; s <= kSpeciesCount; ++s) {
            if (!tally_->hasSpecies(s))
                continue;
            // The species names are the list of the fourth measure field.
            if (store_.measureDefCount() < 4)
                return false;
            r_ += 2;
            for (int column = 1; column <= kHeads.size(); ++column)
                write(column, r_, kHeads[column - 1]);
            rows_.headerRows.push_back(r_);
            r_ += 1;
            for (int j = 1; j <= kDiameterClassCount; ++j) {
                for (int f = 1; f <= kCubingFormCount; ++f) {
                    const InventoryCell& cell = tally_->at(s, f, j);
                    if (cell.trees <= 0)
                        continue;
                    write(1, r_, QString::number(f));
                    // Turns the class back into its label in cm: class 1 shows 10, class 61 shows
                    // 70.
                    write(2, r_, QString::number(j + 9));
                    write(3, r_, QString::number(cell.trees));
                    write(4, r_, store_.measureDef(4).item(s));
                    write(5, r_, cell.coefficient);
                    // Mean over measured heights, rounded half to even: a sum of 251 over 2 trees
                    // gives 125.5, shown as 126. A sum below 1 shows 0. A sum of 1 or more needs
                    // at least one positive height, so heightCount is never 0 in the division.
                    write(6, r_, cell.heightSum < 1 ? QStringLiteral("0")
                                                    : QString::number(RoundHalfEven(
                                                          double(cell.heightSum) / cell.heightCount)));
                    r_ += 1;
                }
            }
            write(1, r_, QStringLiteral("Total"));
            rows_.totalRows.push_back(r_);
            r_ += 1;
        }
        return true;
    }

    const CalculationStore& store_;
    const CubicTable& coefficients_;
    ResultGrid& grid_;
    SpeciesRows& rows_;
    std::unique_ptr<InventoryTally> tally_ = std::make_unique<InventoryTally>();
    int r_ = 0;
};

}  // namespace

// Rounds the diameter in cm half to even, then shifts it. 105 mm gives 10.5, rounded to 10, class
// 1. 115 mm gives 11.5, rounded to 12, class 3. A rounded 70 or more gives the last class.
int DiameterClass(qint32 diameterMm)
{
    const double r = RoundHalfEven(diameterMm / 10.0);
    if (r <= 10)
        return 1;
    if (r >= 70)
        return kDiameterClassCount;
    return static_cast<int>(r) - 9;
}

std::optional<QString> ShownBatchValue(const FieldDef& field, const QString& value)
{
    return ShownValue(field, value, 1);
}

std::optional<QString> ShownLotValue(const FieldDef& field, const QString& value)
{
    return ShownValue(field, value, 0);
}

std::vector<TreesWithoutVolume> FindTreesWithoutVolume(const CalculationStore& store,
                                                       const CubicTable& coefficients)
{
    // Counts indexed class-major, the same order the result lists them in.
    std::array<int, kDiameterClassCount * kCubingFormCount> counts{};
    for (int t = 1; t <= kBatchCount; ++t) {
        for (int a = 1; a <= kLotCount; ++a) {
            if (store.tree(t, a, 1)[0] < 1)
                continue;  // a lot the inventory skips
            for (const auto& [number, tree] : store.filledTrees(t, a)) {
                const int form = tree[0];
                if (form < 1 || form > kCubingFormCount)
                    continue;  // absent, or refused by the inventory itself
                const int diameterClass = DiameterClass(tree[1]);
                // Counts over every species, across all batches and lots that run() would write.
                if (GivesNoVolume(coefficients.text(diameterClass, form)))
                    ++counts[static_cast<size_t>((diameterClass - 1) * kCubingFormCount + form - 1)];
            }
        }
    }
    std::vector<TreesWithoutVolume> found;
    for (int diameterClass = 1; diameterClass <= kDiameterClassCount; ++diameterClass)
        for (int form = 1; form <= kCubingFormCount; ++form)
            if (const int trees = counts[static_cast<size_t>((diameterClass - 1) * kCubingFormCount + form - 1)])
                found.push_back({diameterClass, form, trees});
    return found;
}

bool RunInventory(const CalculationStore& store, const CubicTable& coefficients, ResultGrid& grid,
                  SpeciesRows& rows)
{
    try {
        return InventoryWriter(store, coefficients, grid, rows).run();
    } catch (const std::length_error&) {
        return false;  // the grid's texts outgrew it
    }
}

}  // namespace caliprog
