#pragma once
#include <cstdint>

#include "game/maze/MazeGrid.h"

namespace gold {

// Base of the carvers, written over the cell type so the same carver runs on scene walls in
// the game and on plain wall numbers in the preview, the tests and the benchmarks.
template <class Cell>
class BasicMazeAlgorithm {
public:
    virtual ~BasicMazeAlgorithm() = default;
    BasicMazeAlgorithm(const BasicMazeAlgorithm&) = delete;
    BasicMazeAlgorithm& operator=(const BasicMazeAlgorithm&) = delete;

    virtual void CreateMaze() = 0;

protected:
    // The grid stays the builder's: the carver works on it in place.
    explicit BasicMazeAlgorithm(MazeGrid<Cell>& cells)
        : mazeCells(cells), mazeRows(cells.rows), mazeColumns(cells.columns) {}

    MazeGrid<Cell>& mazeCells;
    std::int32_t mazeRows;
    std::int32_t mazeColumns;
};

}  // namespace gold
