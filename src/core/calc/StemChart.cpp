/*
 * Reads the inventory's species tables back out of the grid as tree counts per diameter class and
 * species. It then draws them as a stacked column chart, with a table sheet behind it. CountStems
 * walks the data rows between each heading and Total row listed in SpeciesRows. AddStemChart
 * writes the resulting StemCounts into a new sheet and points one chart series per species at that
 * sheet's columns. kTableSheet names both the sheet and every series range, so the two must match.
 */
#include "calc/StemChart.h"

#include "transfer/ResultGrid.h"
#include "transfer/TransferValues.h"
#include "xlsx/WorkbookWriter.h"

#include <map>
#include <xlsxwriter.h>

namespace caliprog {

namespace {

// The columns of a species table's rows.
constexpr int kClassColumn = 2;
constexpr int kCountColumn = 3;
constexpr int kSpeciesColumn = 4;

// Both the added sheet's name and the sheet every series range refers to.
const char* const kTableSheet = "Stems";

}  // namespace

StemCounts CountStems(const ResultGrid& grid, const SpeciesRows& rows)
{
    StemCounts stems;
    std::map<int, std::vector<double>> byClass;
    // Only rows strictly between a heading and its Total row are read, so neither row adds to the
    // counts.
    for (size_t t = 0; t < rows.headerRows.size() && t < rows.totalRows.size(); ++t) {
        for (int row = rows.headerRows[t] + 1; row < rows.totalRows[t]; ++row) {
            double label = 0;
            double count = 0;
            if (!CellNumber(grid.textView(kClassColumn, row), label)
                || !CellNumber(grid.textView(kCountColumn, row), count))
                continue;
            const QString name = grid.text(kSpeciesColumn, row);
            // Species are numbered by first appearance across all tables, so the same name in a
            // later lot's table adds to the same column.
            qsizetype species = stems.species.indexOf(name);
            if (species < 0) {
                species = stems.species.size();
                stems.species << name;
            }
            // Labels rounded to whole cm serve as keys, and the map keeps them in rising order. A
            // class's vector only grows to the species known so far, so it may stay shorter until
            // the padding below.
            std::vector<double>& counts = byClass[qRound(label)];
            counts.resize(static_cast<size_t>(stems.species.size()));
            counts[static_cast<size_t>(species)] += count;
        }
    }
    // Every class between the smallest and the largest, empty ones too: the
    // chart's axis then runs evenly, as the diameters do.
    if (!byClass.empty())
        for (int label = byClass.begin()->first; label < byClass.rbegin()->first; ++label)
            byClass[label];
    for (auto& [label, counts] : byClass) {
        // Pads every vector to the final species count, so trees[class][species] is in range for
        // each class.
        counts.resize(static_cast<size_t>(stems.species.size()));
        stems.classes.push_back(label);
        stems.trees.push_back(std::move(counts));
    }
    return stems;
}

bool AddStemChart(WorkbookWriter& book, const StemCounts& stems, const QString& title)
{
    // No trees adds no sheets and is not a failure.
    if (stems.empty())
        return true;
    lxw_workbook* wb = book.workbook();
    // The chart sheet before the table it draws: the picture is what is looked at.
    lxw_chartsheet* chartSheet = workbook_add_chartsheet(wb, "Stems chart");
    if (chartSheet)
        chartsheet_set_landscape(chartSheet);  // a wide chart fills the page
    lxw_worksheet* table = book.addWorksheet(QString::fromLatin1(kTableSheet));
    lxw_chart* chart = workbook_add_chart(wb, LXW_CHART_COLUMN_STACKED);
    if (chartSheet == nullptr || table == nullptr || chart == nullptr)
        return false;

    const int species = static_cast<int>(stems.species.size());
    // With N classes, the data sit in zero-based rows 1 to N.
    const int lastRow = static_cast<int>(stems.classes.size());  // from 0, under the heading row
    const int totalColumn = species + 1;
    book.writeText(table, 0, 0, u"Diametro");
    for (int s = 0; s < species; ++s)
        book.writeText(table, 0, s + 1, stems.species[s]);
    book.writeText(table, 0, totalColumn, u"Total");
    for (int r = 1; r <= lastRow; ++r) {
        const std::vector<double>& counts = stems.trees[static_cast<size_t>(r - 1)];
        book.writeNumber(table, r, 0, stems.classes[static_cast<size_t>(r - 1)]);
        double total = 0;
        for (int s = 0; s < species; ++s) {
            book.writeNumber(table, r, s + 1, counts[static_cast<size_t>(s)]);
            total += counts[static_cast<size_t>(s)];
        }
        const QString row = QString::number(r + 1);
        // Sheet row r is Excel row r + 1, and the last species column is column species + 1
        // counted from 1. With 2 species, row 1 gets =SUM(B2:C2).
        const QByteArray sum = QStringLiteral("=SUM(B%1:%2%3)").arg(row, ColumnLetter(species + 1), row).toUtf8();
        if (worksheet_write_formula_num(table, lxw_row_t(r), lxw_col_t(totalColumn), sum.constData(), nullptr,
                                        total)
            != LXW_NO_ERROR)
            return false;
    }
    book.setColumnWidth(table, 0, totalColumn, 13);

    for (int s = 0; s < species; ++s) {
        lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
        if (series == nullptr)
            return false;
        const lxw_col_t column = lxw_col_t(s + 1);
        chart_series_set_name_range(series, kTableSheet, 0, column);
        // The categories are the class column and the values the species' own column, both over
        // rows 1 to lastRow; the series name comes from the heading cell.
        chart_series_set_categories(series, kTableSheet, 1, 0, lxw_row_t(lastRow), 0);
        chart_series_set_values(series, kTableSheet, 1, column, lxw_row_t(lastRow), column);
    }
    const QByteArray name = title.toUtf8();
    chart_title_set_name(chart, name.constData());
    chart_axis_set_name(chart->x_axis, "Diametro");
    chart_axis_set_name(chart->y_axis, "Nº DE ARBOLES");
    chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
    return chartsheet_set_chart(chartSheet, chart) == LXW_NO_ERROR && book.ok();
}

}  // namespace caliprog
