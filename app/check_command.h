#pragma once
// `goldroad check SCENE...` and `goldroad layout SCENE...`: the level and screen checkers on the
// command line.
namespace CLI {
class App;
}

namespace gold {

// Adds the "check" subcommand; once the app has parsed a command line that chose it, the check
// has run and `exitCode` holds its result (0 sound, 1 faults found).
CLI::App& addCheckCommand(CLI::App& app, int& exitCode);
// Adds the "layout" subcommand: every screen of the scenes at the four aspects, the same way.
CLI::App& addLayoutCommand(CLI::App& app, int& exitCode);

}  // namespace gold
