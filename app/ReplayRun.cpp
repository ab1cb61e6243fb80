/*
 * Captures what a run starts from, so that the run can be played again and its end state compared
 * by hash. While recording, the result of recordStart goes to startRecording, and saveRecording
 * later writes the journal together with the hash at that moment. For a replay the order is
 * replayOptions, which prepares the folder and options an engine is made from, then beginReplay on
 * that engine, then endReplay after the last frame.
 */
#include "app/ReplayRun.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "app/autoplay/RunHash.h"
#include "engine/AtomicFile.h"
#include "engine/services/DeviceServices.h"

namespace gold {

namespace fs = std::filesystem;

namespace {
// Both directions use this list: recordStart reads these names and replayOptions writes back no
// others, so a saved file missing here is neither recorded nor restored.
constexpr const char* kSavedFiles[] = {"prefs.json", "reminders.json"};
constexpr const char* kReplaySettings = "replay-settings.toml";

std::optional<std::string> readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

RunStart recordStart(const GameOptions& o, const std::string& startScene, bool window) {
    RunStart s;
    s.gameVersion = GOLDROAD_VERSION;
    s.seed = o.seed;
    // A settings file that cannot be read is recorded as empty text, which replayOptions treats
    // the same as having no settings file.
    if (!o.settingsFile.empty()) s.settingsText = readText(o.settingsFile).value_or("");
    s.startScene = startScene;
    s.window = window;
    if (!o.dataDir.empty())
        for (const char* name : kSavedFiles)
            if (auto text = readText(o.dataDir / name)) s.dataFiles[name] = *text;
    s.wallClockMs = std::chrono::duration_cast<std::chrono::milliseconds>(DeviceClock::now().time_since_epoch()).count();
    return s;
}

void startRecording(Engine& engine, RunStart start) {
    // The recorded moment was cut to whole milliseconds, so the run being recorded is set to that
    // value too and both runs start from the same number.
    if (auto* ds = engine.module<DeviceServices>())
        ds->setClock(DeviceClock::time_point(std::chrono::milliseconds(start.wallClockMs)));
    engine.journal().startRecording(std::move(start), engine.input());
}

bool saveRecording(Engine& engine, const fs::path& file) {
    Recording r = engine.journal().recorded();
    // The hash goes into the local recording and describes the engine at this call, so each save
    // takes a fresh one.
    r.endHash = runHash(engine);
    if (writeReplay(file, r)) {
        engine.log().info("Replay saved to " + file.string() + " (" + std::to_string(r.frames.size()) + " frames)");
        return true;
    }
    engine.log().warning("the replay could not be saved to " + file.string());
    return false;
}

fs::path replayFileFor(const fs::path& dataDir) {
    std::time_t now = std::time(nullptr);
    // The stamp takes eight digits, a hyphen and six digits, 15 characters and the terminator. It
    // counts whole seconds, so two calls within one second give the same path.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return dataDir / "replays" / (std::string("goldroad-") + stamp + ".replay");
}

GameOptions replayOptions(const Recording& r, const GameOptions& base, const fs::path& dir) {
    GameOptions g = base;
    g.dataDir = dir;
    g.seed = r.start.seed;
    // Cleared so that a settings file in the base options cannot leak into a replay that was
    // recorded without one.
    g.settingsFile.clear();
    for (auto& [name, text] : r.start.dataFiles) {
        // Only the game's own file names: a replay file never says where to write.
        bool known = false;
        for (const char* n : kSavedFiles) known = known || name == n;
        if (known) writeFileAtomically(dir / name, text);
    }
    if (!r.start.settingsText.empty()) {
        writeFileAtomically(dir / kReplaySettings, r.start.settingsText);
        g.settingsFile = dir / kReplaySettings;
    }
    return g;
}

void beginReplay(Engine& engine, const Recording& r) {
    if (auto* ds = engine.module<DeviceServices>()) {
        ds->setClock(DeviceClock::time_point(std::chrono::milliseconds(r.start.wallClockMs)));
        if (r.start.window) {  // the player ended each ad; the replay does it at the same frames
            ds->primary().config().viewer = AdViewerEnd::Manual;
            ds->fallback().config().manual = true;
        }
    }
    engine.journal().startReplay(r);
    // An empty start scene stands for the first scene by index, not for a missing value.
    if (r.start.startScene.empty()) engine.load(0);
    else engine.load(r.start.startScene);
}

int endReplay(Engine& engine, const Recording& r, const std::string& file) {
    engine.journal().finishReplay(engine);
    const std::string hash = runHash(engine);
    // The match is all or nothing. Since runHash gives at least sixteen digits, a recording with
    // an empty end hash ends in 1.
    if (hash == r.endHash) {
        std::printf("Replay %s: %zu frames, ended as recorded (state %s)\n", file.c_str(), r.frames.size(), hash.c_str());
        return 0;
    }
    std::printf("Replay %s: %zu frames, ended differently: state %s, recorded %s\n", file.c_str(), r.frames.size(),
                hash.c_str(), r.endHash.c_str());
    return 1;
}

}  // namespace gold
