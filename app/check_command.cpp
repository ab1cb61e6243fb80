/*
 * Registers the two checking subcommands on the command-line app. Each function declares its
 * options and leaves a callback that runs the checker during parsing, prints to standard output
 * and stores the result in the caller's exit code.
 */
#include "app/check_command.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "app/check/LevelCheck.h"
#include "app/check/ScreenLayout.h"

namespace gold {

CLI::App& addCheckCommand(CLI::App& app, int& exitCode) {
    auto* cmd = app.add_subcommand("check", "Check scenes: names and tags the scripts need, and what the hero can reach");
    // Shared ownership is needed because parsing happens after this function returns: the options
    // write into these objects, and the callback's copies keep them alive.
    auto scenes = std::make_shared<std::vector<std::string>>();
    auto options = std::make_shared<check::CheckOptions>();
    cmd->add_option("scenes", *scenes, "Scene names, or paths of scene files")->required();
    cmd->footer("Exit codes: 0 every scene is sound, 1 a scene has a fault, 2 a scene that does not exist or a bad flag.");
    cmd->add_option("--scenes", options->scenesDir, "Folder of the scene files")->check(CLI::ExistingDirectory);
    cmd->add_option("--settings", options->settingsFile, "Settings file (TOML)")->check(CLI::ExistingFile);
    // The exit code is captured by reference, so the caller's variable must outlive the parse.
    cmd->callback([scenes, options, &exitCode] { exitCode = check::runCheck(*scenes, *options, std::cout); });
    return *cmd;
}

CLI::App& addLayoutCommand(CLI::App& app, int& exitCode) {
    auto* cmd = app.add_subcommand("layout", "Check scenes' screens at 16:9, 4:3, 21:9 and 19.5:9: texts, buttons and the HUD fit");
    auto scenes = std::make_shared<std::vector<std::string>>();
    auto options = std::make_shared<check::LayoutOptions>();
    cmd->add_option("scenes", *scenes, "Scene names, or paths of scene files")->required();
    cmd->footer("Exit codes: 0 every screen fits, 1 something overflows or overlaps, 2 a scene or font that does not exist or a bad flag.");
    // A folder that does not exist is refused while parsing, before the callback runs.
    cmd->add_option("--scenes", options->scenesDir, "Folder of the scene files")->check(CLI::ExistingDirectory);
    cmd->add_option("--settings", options->settingsFile, "Settings file (TOML)")->check(CLI::ExistingFile);
    // The path is not checked here; runLayout reports a font it cannot load and returns 2.
    cmd->add_option("--font", options->fontFile, "Font to measure with (default: the ui.font setting)");
    cmd->add_option("--language", options->language, "Measure the texts in this language (a catalogue's code, like fr)");
    cmd->callback([scenes, options, &exitCode] { exitCode = check::runLayout(*scenes, *options, std::cout); });
    return *cmd;
}

}  // namespace gold
