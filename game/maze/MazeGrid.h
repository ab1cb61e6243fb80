/*
 * Stores a grid as one flat vector and maps row and column to a position in it. The builder, the
 * carver and the scene loader all reach cells through this mapping.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gold {

// Rows x columns of cells, indexed [row, column], stored row by row (the carver's scan order).
template <class Cell>
struct MazeGrid {
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::vector<Cell> cells;

    MazeGrid() = default;
    // Either count below 1 makes both 0. `cells` is sized from the members, so it must stay
    // declared after them.
    MazeGrid(std::int32_t rowCount, std::int32_t columnCount)
        : rows(rowCount > 0 && columnCount > 0 ? rowCount : 0),
          columns(rowCount > 0 && columnCount > 0 ? columnCount : 0),
          cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)) {}

    bool empty() const { return cells.empty(); }
    // With 3 columns, (1, 2) is 1*3 + 2 = 5. Nothing is range-checked, so callers test bounds
    // first.
    std::size_t index(std::int32_t row, std::int32_t column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(column);
    }
    Cell& at(std::int32_t row, std::int32_t column) { return cells[index(row, column)]; }
    const Cell& at(std::int32_t row, std::int32_t column) const { return cells[index(row, column)]; }
};

}  // namespace gold
