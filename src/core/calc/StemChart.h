#pragma once

#include "calc/Inventory.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace caliprog {

class ResultGrid;
class WorkbookWriter;

// The trees of the inventory's species tables per diameter class and
// species, forms and lots summed: every class from the smallest to the
// largest with trees, in rising order (their labels, 10 to 70), the species in the order they first
// appear. Rows whose class or count is no number are left out.
struct StemCounts {
    std::vector<int> classes;
    QStringList species;
    std::vector<std::vector<double>> trees;  // [class][species]

    bool empty() const { return classes.empty(); }
};
StemCounts CountStems(const ResultGrid& grid, const SpeciesRows& rows);

// Adds a chart sheet "Stems chart" with a stacked column chart of the
// counts, and behind it the sheet "Stems" holding the table it draws: the
// class in column A, a column per species, their total. Nothing is added
// for no trees. False when a part could not be added.
bool AddStemChart(WorkbookWriter& book, const StemCounts& stems, const QString& title);

}  // namespace caliprog
