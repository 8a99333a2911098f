#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

namespace caliprog {

// A parsed transfer as a table of texts, addressed (column, row) from 1.
//
// Built for transfers of a million trees: texts live in one shared pool and
// cells are 8-byte references into it, so a repeated text (a name, a list
// entry, the batch values copied onto every tree row) is stored once and no
// cell owns a heap block. A date cell also keeps the date behind its text.
class ResultGrid {
public:
    // A text placed in the pool, to be written into any number of cells.
    struct TextRef {
        uint32_t offset = 0;
        uint32_t size = 0;  // top bit: a date follows the text in the pool
    };

    ResultGrid() = default;

    void reset(int rows = 0, int columns = 1);
    int rowCount() const { return rowCount_; }
    int columnCount() const { return columnCount_; }
    // Growing adds empty rows or columns; shrinking drops what lies beyond.
    void setRowCount(int rows);
    void setColumnCount(int columns);
    // Room for rows to come, so that a large table is not copied as it grows.
    void reserve(std::size_t rows, std::size_t cells);

    // The view is valid until the next change of the grid.
    QStringView textView(int column, int row) const;
    QString text(int column, int row) const { return textView(column, row).toString(); }
    // The date behind a date cell; an invalid date for any other cell.
    QDate date(int column, int row) const;

    TextRef intern(QStringView text);
    TextRef internDate(QStringView text, QDate date);
    // Writing outside the grid grows it to hold the cell, so no value is lost.
    void setText(int column, int row, TextRef text);
    void setText(int column, int row, QStringView text) { setText(column, row, intern(text)); }

    // Copies the cells of columns first..last from one row to another.
    void copyCells(int fromRow, int toRow, int firstColumn, int lastColumn);
    // Inserts an empty row before the given one; the row count stays, so the
    // last row falls off.
    void insertRow(int before);
    // Inserts count empty columns before the given one in rows 1 to
    // lastRow; the cells there move right.
    void insertColumns(int before, int count, int lastRow);

private:
    using Cell = TextRef;  // size 0: empty
    struct Row {
        std::size_t begin = 0;  // first cell in cells_
        uint32_t size = 0;      // cells written up to here
        uint32_t capacity = 0;
    };
    static constexpr uint32_t kDateBit = 0x80000000u;

    const Cell* cellAt(int column, int row) const;
    Cell* reserveCell(int column, int row);

    int rowCount_ = 0;
    int columnCount_ = 1;
    std::vector<Row> rows_;  // one per row of the grid
    std::vector<Cell> cells_;
    std::vector<char16_t> pool_;
};

}  // namespace caliprog
