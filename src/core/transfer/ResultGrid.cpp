/*
 * Stores the grid's cells as TextRef offsets into one char16_t pool. intern() and internDate()
 * append a text (a date's Julian day as two code units after it) and return a reference, which
 * setText() can write into any number of cells. Each row owns one contiguous block of cells_:
 * reserveCell() grows it in place when it is the last block and otherwise moves it to the end,
 * leaving the old block unused. Readers go through cellAt(), which treats anything past a row's
 * written size as empty.
 */
#include "transfer/ResultGrid.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace caliprog {

void ResultGrid::reset(int rows, int columns)
{
    rows_.clear();
    cells_.clear();
    pool_.clear();
    rowCount_ = 0;
    columnCount_ = 1;
    // Rows are fresh after the clears, so setColumnCount() only records the count here.
    setRowCount(rows);
    setColumnCount(columns);
}

void ResultGrid::setRowCount(int rows)
{
    rowCount_ = std::max(rows, 0);
    // Shrinking drops the Row entries, but their cells stay unused in cells_ until reset().
    rows_.resize(static_cast<std::size_t>(rowCount_));
}

void ResultGrid::setColumnCount(int columns)
{
    columns = std::max(columns, 0);
    // Only sizes shrink; capacity stays, so a later write to those columns reuses the block.
    // Growing changes no row, because cellAt() already reads columns past a row's size as empty.
    if (columns < columnCount_) {
        for (Row& row : rows_)
            row.size = std::min<uint32_t>(row.size, static_cast<uint32_t>(columns));
    }
    columnCount_ = columns;
}

void ResultGrid::reserve(std::size_t rows, std::size_t cells)
{
    rows_.reserve(rows);
    cells_.reserve(cells);
}

const ResultGrid::Cell* ResultGrid::cellAt(int column, int row) const
{
    if (row < 1 || row > rowCount_ || column < 1)
        return nullptr;
    const Row& r = rows_[static_cast<std::size_t>(row - 1)];
    // A row holds only the cells written up to its last one. Reading column 7 of a row of size 4
    // gives nullptr, which callers take as an empty cell.
    if (static_cast<uint32_t>(column) > r.size)
        return nullptr;
    return &cells_[r.begin + static_cast<std::size_t>(column - 1)];
}

QStringView ResultGrid::textView(int column, int row) const
{
    const Cell* cell = cellAt(column, row);
    if (cell == nullptr || cell->size == 0)
        return {};
    // The mask drops the date flag, so a date cell reads as its text alone.
    return QStringView(pool_.data() + cell->offset, cell->size & ~kDateBit);
}

QDate ResultGrid::date(int column, int row) const
{
    const Cell* cell = cellAt(column, row);
    if (cell == nullptr || (cell->size & kDateBit) == 0)
        return {};
    // internDate() puts the day right after the text. For a 10-character text at offset o, the two
    // units are pool_[o+10] and pool_[o+11].
    const char16_t* after = pool_.data() + cell->offset + (cell->size & ~kDateBit);
    uint32_t day = 0;
    std::memcpy(&day, after, sizeof day);
    return QDate::fromJulianDay(static_cast<qint64>(day));
}

ResultGrid::TextRef ResultGrid::intern(QStringView text)
{
    // An empty text takes no pool room; the {0, 0} reference marks an empty cell.
    if (text.isEmpty())
        return {};
    const std::size_t size = static_cast<std::size_t>(text.size());
    // The +2 keeps room for the two date units internDate() may add. A size with the top bit set
    // would read as the date flag. pool_ is unchanged when this throws.
    if (pool_.size() + size + 2 > std::numeric_limits<uint32_t>::max() || size >= kDateBit)
        throw std::length_error("result grid text pool full");
    const TextRef ref{static_cast<uint32_t>(pool_.size()), static_cast<uint32_t>(size)};
    pool_.insert(pool_.end(), text.utf16(), text.utf16() + size);
    return ref;
}

ResultGrid::TextRef ResultGrid::internDate(QStringView text, QDate date)
{
    // The date needs a text of its own to carry the day after it.
    TextRef ref = intern(text.isEmpty() ? QStringView(u" ") : text);
    const uint32_t day = static_cast<uint32_t>(date.toJulianDay());
    char16_t units[2];
    std::memcpy(units, &day, sizeof day);
    pool_.insert(pool_.end(), units, units + 2);
    ref.size |= kDateBit;
    return ref;
}

ResultGrid::Cell* ResultGrid::reserveCell(int column, int row)
{
    if (row > rowCount_)
        setRowCount(row);
    if (column > columnCount_)
        columnCount_ = column;
    Row& r = rows_[static_cast<std::size_t>(row - 1)];
    const uint32_t needed = static_cast<uint32_t>(column);
    // Capacity is at least columnCount_, so the rest of the row fits without another move. For
    // example, a row at begin 40 with capacity 8, when cells_ has 48 cells, grows in place to 40 +
    // capacity.
    if (needed > r.capacity) {
        // Rows are mostly filled in order, so the row being written is
        // usually the last block of cells_ and grows in place.
        const uint32_t capacity = std::max<uint32_t>(needed, static_cast<uint32_t>(columnCount_));
        if (r.capacity > 0 && r.begin + r.capacity == cells_.size()) {
            cells_.resize(r.begin + capacity);
        } else {
            const std::size_t begin = cells_.size();
            cells_.resize(begin + capacity);
            std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(r.begin), r.size,
                        cells_.begin() + static_cast<std::ptrdiff_t>(begin));
            r.begin = begin;
        }
        r.capacity = capacity;
    }
    if (needed > r.size) {
        // Clears the cells between the old size and the column. These can hold stale values left
        // in the capacity by setColumnCount() shrinking the row.
        std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(r.begin + r.size), needed - r.size,
                    Cell{});
        r.size = needed;
    }
    // cells_ may have been reallocated above, so pointers taken before this call are stale.
    return &cells_[r.begin + needed - 1];
}

void ResultGrid::setText(int column, int row, TextRef text)
{
    if (column < 1 || row < 1)
        return;
    if (text.size == 0) {
        // An empty text where no cell was written has nothing to clear.
        if (row > rowCount_ || column > columnCount_
            || static_cast<uint32_t>(column) > rows_[static_cast<std::size_t>(row - 1)].size)
            return;
    }
    *reserveCell(column, row) = text;
}

void ResultGrid::copyCells(int fromRow, int toRow, int firstColumn, int lastColumn)
{
    firstColumn = std::max(firstColumn, 1);
    for (int c = firstColumn; c <= lastColumn; ++c) {
        const Cell* from = cellAt(c, fromRow);
        // The value is copied before setText(), because setText() may reallocate cells_ and leave
        // `from` dangling. Copying a TextRef shares the pool text without copying it.
        const Cell value = from ? *from : Cell{};
        // An empty source is written only over an existing cell, so empty cells never make a row
        // grow.
        if (value.size != 0 || cellAt(c, toRow) != nullptr)
            setText(c, toRow, value);
    }
}

void ResultGrid::insertRow(int before)
{
    if (before < 1 || before > rowCount_)
        return;
    rows_.insert(rows_.begin() + (before - 1), Row{});
    // The last row's cells stay unused in cells_.
    rows_.pop_back();
}

void ResultGrid::insertColumns(int before, int count, int lastRow)
{
    if (before < 1 || count < 1)
        return;
    for (int row = 1; row <= std::min(lastRow, rowCount_); ++row) {
        const int size = static_cast<int>(rows_[static_cast<std::size_t>(row - 1)].size);
        if (size < before)
            continue;
        // Grows the row by count cells and empties the new tail. For size 5, before 2, count 3:
        // size becomes 8, cells 2..5 move to 5..8, and 2..4 are emptied.
        reserveCell(size + count, row);
        // Read only after reserveCell(), which may have moved the row's block or reallocated
        // cells_.
        const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(rows_[static_cast<std::size_t>(row - 1)].begin);
        // The ranges overlap to the right, so the cells are copied from the back.
        std::copy_backward(first + (before - 1), first + size, first + (size + count));
        std::fill_n(first + (before - 1), count, Cell{});
    }
}

}  // namespace caliprog
