#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>

#include "game/maze/BasicMazeAlgorithm.h"
#include "game/maze/ProceduralNumberGenerator.h"

namespace gold {

// How the hunt finds its cell. Both give the same cell every time; Literal rescans the grid
// from (0, 0) on every hunt and is kept as the reference the fast one is checked against.
enum class HuntScan { Fast, Literal };

// Hunt-and-kill over any cell with `visited` and the four walls. `Walls` knows the wall type:
// `bool exists(const Wall&)` and `void destroy(Wall&)`.
template <class Cell, class Walls, HuntScan Scan = HuntScan::Fast>
class BasicHuntAndKillMazeAlgorithm : public BasicMazeAlgorithm<Cell> {
    using Base = BasicMazeAlgorithm<Cell>;
    using Wall = decltype(Cell::northWall);

public:
    explicit BasicHuntAndKillMazeAlgorithm(MazeGrid<Cell>& cells, Walls walls = Walls{})
        : Base(cells), walls_(std::move(walls)) {}

    void CreateMaze() override { HuntAndKill(); }

private:
    using Base::mazeCells;
    using Base::mazeColumns;
    using Base::mazeRows;

    enum Direction { North, South, East, West };

    void HuntAndKill() {
        if (mazeCells.empty()) return;
        MarkVisited(currentRow, currentColumn);
        while (!courseComplete) {
            Kill();
            Hunt();
        }
    }

    void Kill() {
        while (RouteStillAvailable(currentRow, currentColumn)) {
            const Direction direction = WalkDirection(ProceduralNumberGenerator::GetNextNumber());
            const std::int32_t row = currentRow + RowStep(direction);
            const std::int32_t column = currentColumn + ColumnStep(direction);
            // A digit that points nowhere is spent all the same; no other direction is tried.
            if (CellIsAvailable(row, column)) {
                OpenPassage(currentRow, currentColumn, direction);
                currentRow = row;
                currentColumn = column;
            }
            MarkVisited(currentRow, currentColumn);
        }
    }

    void Hunt() {
        courseComplete = true;
        if constexpr (Scan == HuntScan::Literal) {
            for (std::int32_t row = 0; row < mazeRows; ++row)
                for (std::int32_t column = 0; column < mazeColumns; ++column)
                    if (!mazeCells.at(row, column).visited && CellHasAnAdjacentVisitedCell(row, column)) {
                        Take(row, column);
                        return;
                    }
        } else {
            // The scan always stops at the first unvisited cell: (0, 0) is visited first and
            // every cell before that one is visited, so its north neighbour (west in row 0) is
            // too, while no earlier cell qualifies. Cells never turn unvisited, so that cell
            // only moves forward and one cursor serves the whole carve.
            const std::size_t count = mazeCells.cells.size();
            while (firstUnvisited_ < count && mazeCells.cells[firstUnvisited_].visited) ++firstUnvisited_;
            if (firstUnvisited_ == count) return;
            const auto columns = static_cast<std::size_t>(mazeColumns);
            Take(static_cast<std::int32_t>(firstUnvisited_ / columns),
                 static_cast<std::int32_t>(firstUnvisited_ % columns));
        }
    }

    void Take(std::int32_t row, std::int32_t column) {
        courseComplete = false;
        currentRow = row;
        currentColumn = column;
        DestroyAdjacentWall(row, column);
        MarkVisited(row, column);
    }

    bool CellIsAvailable(std::int32_t row, std::int32_t column) const {
        return row >= 0 && row < mazeRows && column >= 0 && column < mazeColumns &&
               !mazeCells.at(row, column).visited;
    }

    bool RouteStillAvailable(std::int32_t row, std::int32_t column) const {
        return (row >= 1 && !mazeCells.at(row - 1, column).visited) ||
               (row < mazeRows - 1 && !mazeCells.at(row + 1, column).visited) ||
               (column >= 1 && !mazeCells.at(row, column - 1).visited) ||
               (column < mazeColumns - 1 && !mazeCells.at(row, column + 1).visited);
    }

    // South and east look only up to the second-to-last row and column: a cell there does not
    // see a visited neighbour in the last one. The join below uses the same bounds.
    bool CellHasAnAdjacentVisitedCell(std::int32_t row, std::int32_t column) const {
        return (row >= 1 && mazeCells.at(row - 1, column).visited) ||
               (row < mazeRows - 2 && mazeCells.at(row + 1, column).visited) ||
               (column >= 1 && mazeCells.at(row, column - 1).visited) ||
               (column < mazeColumns - 2 && mazeCells.at(row, column + 1).visited);
    }

    // Joins the hunted cell to the carved part; digits 3 and 4 mean west and east here.
    void DestroyAdjacentWall(std::int32_t row, std::int32_t column) {
        for (;;) {
            const int digit = ProceduralNumberGenerator::GetNextNumber();
            if (digit == 1 && row >= 1 && mazeCells.at(row - 1, column).visited) {
                OpenPassage(row, column, North);
                return;
            }
            if (digit == 4 && column < mazeColumns - 2 && mazeCells.at(row, column + 1).visited) {
                OpenPassage(row, column, East);
                return;
            }
            if (digit == 3 && column >= 1 && mazeCells.at(row, column - 1).visited) {
                OpenPassage(row, column, West);
                return;
            }
            if (digit == 2 && row < mazeRows - 2 && mazeCells.at(row + 1, column).visited) {
                OpenPassage(row, column, South);
                return;
            }
        }
    }

    // The cell keeps its reference; the engine (or the wall sink) decides what "gone" means.
    void DestroyWallIfItExists(Wall& wall) {
        if (walls_.exists(wall)) walls_.destroy(wall);
    }

    // Each wall exists once, so one of the two facing walls is always none.
    void OpenPassage(std::int32_t row, std::int32_t column, Direction direction) {
        Cell& cell = mazeCells.at(row, column);
        Cell& next = mazeCells.at(row + RowStep(direction), column + ColumnStep(direction));
        switch (direction) {
            case North: DestroyWallIfItExists(cell.northWall); DestroyWallIfItExists(next.southWall); break;
            case South: DestroyWallIfItExists(cell.southWall); DestroyWallIfItExists(next.northWall); break;
            case East: DestroyWallIfItExists(cell.eastWall); DestroyWallIfItExists(next.westWall); break;
            case West: DestroyWallIfItExists(cell.westWall); DestroyWallIfItExists(next.eastWall); break;
        }
    }

    void MarkVisited(std::int32_t row, std::int32_t column) { mazeCells.at(row, column).visited = true; }

    static Direction WalkDirection(int digit) {
        switch (digit) {
            case 1: return North;
            case 2: return South;
            case 3: return East;
            default: return West;
        }
    }
    static std::int32_t RowStep(Direction d) { return d == North ? -1 : d == South ? 1 : 0; }
    static std::int32_t ColumnStep(Direction d) { return d == West ? -1 : d == East ? 1 : 0; }

    std::int32_t currentRow = 0;
    std::int32_t currentColumn = 0;
    bool courseComplete = false;
    Walls walls_;
    std::size_t firstUnvisited_ = 0;  // cursor of the fast hunt
};

}  // namespace gold
