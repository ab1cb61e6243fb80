#pragma once
// Recording a run (--record, and the window's F9) and playing one back (--replay).
#include <filesystem>
#include <string>

#include "app/GameSetup.h"
#include "engine/replay/ReplayFile.h"

namespace gold {

// What the run begins with, read before its engine starts: the settings file, the saved
// preferences and reminders of the data folder, the seed and the first scene.
RunStart recordStart(const GameOptions& options, const std::string& startScene, bool window);
// Starts the journal and fixes the device's clock at the recorded moment.
void startRecording(Engine& engine, RunStart start);
// The run so far, with its state fingerprint now, to `file`; the log names it.
bool saveRecording(Engine& engine, const std::filesystem::path& file);
// Where F9 puts a replay: replays/goldroad-TIME.replay in the data folder.
std::filesystem::path replayFileFor(const std::filesystem::path& dataDir);

// The replay's start in a fresh data folder `dir`: its files written there, the options to
// make its engine with.
GameOptions replayOptions(const Recording& recording, const GameOptions& base, const std::filesystem::path& dir);
// Starts the journal's replay and the recorded clock on a new engine, and loads the first scene.
void beginReplay(Engine& engine, const Recording& recording);
// After the last frame: 0 when the state is the recorded one, 1 (and why) when it is not.
int endReplay(Engine& engine, const Recording& recording, const std::string& file);

}  // namespace gold
