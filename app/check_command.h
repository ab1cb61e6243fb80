#pragma once
// `goldroad check SCENE...`: the level checker on the command line.
namespace CLI {
class App;
}

namespace gold {

// Adds the "check" subcommand; once the app has parsed a command line that chose it, the check
// has run and `exitCode` holds its result (0 sound, 1 faults found).
CLI::App& addCheckCommand(CLI::App& app, int& exitCode);

}  // namespace gold
