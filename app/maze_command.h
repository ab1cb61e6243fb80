#pragma once
// `goldroad maze`: builds and carves mazes without a scene and prints what the carve removed.
#include <iosfwd>

namespace CLI {
class App;
}

namespace gold {

// Carves `builds` mazes of rows x columns in a row, the first from digit position `position`,
// each continuing where the last stopped. Per build: the removed walls' names in removal order,
// then "digits drawn: K", then the drawing when `draw` is set. Returns 0, or 2 after writing a
// clear error to `err` for values out of range.
int runMazeCommand(int rows, int columns, int position, int builds, bool draw, std::ostream& out, std::ostream& err);

// Adds the "maze" subcommand. Once the app has parsed a command line that chose it, the
// command has run and `exitCode` holds its result.
CLI::App& addMazeCommand(CLI::App& app, int& exitCode);

}  // namespace gold
