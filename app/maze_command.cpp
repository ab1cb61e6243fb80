/*
 * Builds and carves mazes from the command line and prints the outcome as text. The subcommand
 * hands its parsed options to one function, which checks the numbers first, then builds and carves
 * in a loop and writes the removed walls, the digits used and, on request, a drawing. The place in
 * the digit sequence is shared state held outside this code: it is set once before the loop, and
 * each carve goes on from it.
 */
#include "app/maze_command.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#include "game/maze/MazeBlueprint.h"
#include "game/maze/ProceduralNumberGenerator.h"

namespace gold {

namespace {
// Keeps a preview within memory: about 40 bytes a cell.
constexpr std::int64_t maxCells = 16'000'000;
}  // namespace

int runMazeCommand(int rows, int columns, int position, int builds, bool draw, std::ostream& out, std::ostream& err) {
    auto fail = [&err](const std::string& message) {
        err << "goldroad maze: " << message << '\n';
        return 2;
    };
    if (rows < 1) return fail("--rows must be 1 or more (got " + std::to_string(rows) + ")");
    if (columns < 1) return fail("--columns must be 1 or more (got " + std::to_string(columns) + ")");
    const int digits = static_cast<int>(ProceduralNumberGenerator::key.size());
    if (position < 0 || position >= digits)
        return fail("--position must be from 0 to " + std::to_string(digits - 1) + ", a place in the sequence of " +
                    std::to_string(digits) + " digits (got " + std::to_string(position) + ")");
    if (builds < 1) return fail("--builds must be 1 or more (got " + std::to_string(builds) + ")");
    // The product is taken in 64 bits because two ints that pass the checks above can overflow
    // one: 100000 x 100000 is 10,000,000,000. A maze of 4000 x 4000 is exactly 16,000,000 cells
    // and still passes.
    if (static_cast<std::int64_t>(rows) * columns > maxCells)
        return fail("a maze of " + std::to_string(rows) + " x " + std::to_string(columns) + " is too large (at most " +
                    std::to_string(maxCells) + " cells)");

    // Set after the last check, so a refused call leaves the shared position alone, and outside
    // the loop, since setting it per build would start every carve from the same digit.
    ProceduralNumberGenerator::currentPosition() = position;
    for (int build = 0; build < builds; ++build) {
        MazeBlueprint blueprint = buildMazeBlueprint(rows, columns);
        // Read once the blueprint is built, so the count printed below covers the carve alone.
        const int start = ProceduralNumberGenerator::currentPosition();
        carveMazeBlueprint(blueprint);
        for (std::int32_t wall : blueprint.removed) out << mazePieceName(blueprint.walls[static_cast<std::size_t>(wall)]) << '\n';
        out << "digits drawn: " << ProceduralNumberGenerator::currentPosition() - start << '\n';
        if (draw) out << drawMazeBlueprint(blueprint);
    }
    out.flush();
    return 0;
}

CLI::App& addMazeCommand(CLI::App& app, int& exitCode) {
    struct Options {
        int rows = 0, columns = 0, position = 0, builds = 1;
        bool draw = false;
    };
    // The parser binds to these fields by reference and fills them after this function has
    // returned, so the callback's copy of the pointer is what keeps them alive. exitCode is
    // captured by reference and must outlive the parse as well.
    auto options = std::make_shared<Options>();
    CLI::App* maze = app.add_subcommand("maze", "Build and carve mazes without a window and list the removed walls");
    const auto digits = std::to_string(ProceduralNumberGenerator::key.size());
    maze->footer(
        "The carve takes its directions from a fixed sequence of " + digits +
        " digits, each 1 to 4 (a direction to try), read in a circle; a position is a place in that sequence, 0 to " +
        std::to_string(ProceduralNumberGenerator::key.size() - 1) +
        ". Each build goes on from where the last one stopped.\n"
        "Walls are named by their side, then row, then column: \"South Wall 0,1\" is the south wall of the cell in "
        "row 0, column 1. Row 0 is the first row built.");
    maze->add_option("--rows", options->rows, "Rows of the grid (1 or more)")->required();
    maze->add_option("--columns", options->columns, "Columns of the grid (1 or more)")->required();
    maze->add_option("--position", options->position, "Place in the digit sequence the first carve starts from (0 to " +
                                                          std::to_string(ProceduralNumberGenerator::key.size() - 1) + ")")
        ->capture_default_str();
    maze->add_option("--builds", options->builds, "Mazes to build one after the other")->capture_default_str();
    maze->add_flag("--draw", options->draw, "Also draw each carved maze as text");
    maze->callback([options, &exitCode] {
        exitCode = runMazeCommand(options->rows, options->columns, options->position, options->builds, options->draw,
                                  std::cout, std::cerr);
    });
    return *maze;
}

}  // namespace gold
