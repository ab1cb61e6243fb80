#pragma once
// The run's journal: each frame's length, every input that reaches the engine from outside its
// frame (the window, the bot, a scenario's steps) and every answer the outside world gave (a
// web request's, the network's reachability), so a run can be written down and played again to
// the same end. What a handler does while an input runs is that input's effect, not an input:
// only the outermost call is written.
//
// Inputs are written where they enter the engine: a button pressed, a pointer down or up on an
// object, a tap on the world, the on-screen joystick held or let go, an ad closed by the player,
// and the state of `Input` (keys, sticks, mouse, touches, screen size) each time it changed. A
// replay makes the same calls at the same point of the same frame, and nothing else gets in.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Input.h"
#include "platform/SceneObject.h"

namespace gold {

class Engine;

enum class JournalKind { Input, Press, PointerDown, PointerUp, Tap, Hold, Release, AdClosed, WebAnswer, Reachability };

struct JournalEntry {
    std::uint64_t frame = 0;
    bool beforeFrame = false;  // between two frames (the bot, a scenario), else in the frame's delivery step
    JournalKind kind = JournalKind::Input;
    // The object by its path of names in its scene and its place among objects of that path
    // (ids depend on what else the store holds, which a window's own panels change).
    nlohmann::json object;
    nlohmann::json data;
};

// What a replay needs besides the entries to start as the recorded run started.
struct RunStart {
    std::string gameVersion;
    std::optional<std::uint64_t> seed;
    std::string settingsText;  // the settings file the run read, as text; empty: the defaults
    std::string startScene;    // empty: build index 0
    bool window = false;       // the player ended the ads (a window run)
    std::int64_t wallClockMs = 0;  // the device's clock when the run began
    // The player's saved files the run began with (preferences, reminders), by file name.
    std::map<std::string, std::string> dataFiles;
};

struct Recording {
    RunStart start;
    std::vector<double> frames;  // each frame's length, in order
    std::vector<JournalEntry> entries;
    std::string endHash;  // the run's state fingerprint when it ended
};

class Journal {
public:
    enum class Mode { Off, Recording, Replaying };
    Mode mode() const { return mode_; }
    bool recording() const { return mode_ == Mode::Recording; }
    bool replaying() const { return mode_ == Mode::Replaying; }

    void startRecording(RunStart start, const Input& now);
    void startReplay(Recording recording);
    // What has been written so far (the frames that ran, all their entries).
    const Recording& recorded() const { return rec_; }
    Recording& recorded() { return rec_; }
    // Replaying: every recorded frame has run.
    bool replayDone() const { return replaying() && frame_ >= rec_.frames.size(); }
    std::uint64_t frame() const { return frame_; }

    // The engine's frame: its length (a replay's own), then the delivery step's bounds. Between
    // two frames the bot and scenarios act.
    double beginFrame(Engine& engine, double dt);
    void beginDelivery(Engine& engine);
    void endDelivery(Engine& engine);
    void endFrame(Engine& engine);
    // Replaying, after the last frame: what came between it and the end of the recording.
    void finishReplay(Engine& engine) { apply(engine, true); }

    // Around a module's poll that feeds the player's inputs (the window).
    class OutsideInput {
    public:
        explicit OutsideInput(Journal& j) : j_(j) { ++j_.outsidePolls_; }
        ~OutsideInput() { --j_.outsidePolls_; }
        OutsideInput(const OutsideInput&) = delete;
        OutsideInput& operator=(const OutsideInput&) = delete;

    private:
        Journal& j_;
    };

    // Each way in asks first: Write (record it, then run it), Run (run it, nothing to write) or
    // Drop (a replay runs, and this input comes from outside it). A Scope marks the call as
    // running, so what it does inside is not written.
    enum class Verdict { Run, Write, Drop };
    Verdict enter(Engine& engine);
    void write(Engine& engine, JournalKind kind, const SceneObject* object, nlohmann::json data = {});
    class Scope {
    public:
        explicit Scope(Journal& j) : j_(j) { ++j_.depth_; }
        ~Scope() { --j_.depth_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Journal& j_;
    };

    // Answers of the outside world: written as they come; a replay takes them back in order
    // (nullopt when the recording holds no further one of that kind and frame).
    void answer(JournalKind kind, nlohmann::json data);
    std::optional<nlohmann::json> recordedAnswer(JournalKind kind, const std::string& url = {});

    // The engine's `Input` as plain data, and back.
    static nlohmann::json saveInput(const Input& in);
    static void loadInput(Input& in, const nlohmann::json& j);
    static nlohmann::json keyOf(Engine& engine, const SceneObject& object);
    static SceneObject* find(Engine& engine, const nlohmann::json& key);

private:
    bool outside(const Engine& engine) const;
    void noteInput(Engine& engine);
    void apply(Engine& engine, bool beforeFrame);
    void applyEntry(Engine& engine, const JournalEntry& e);

    Mode mode_ = Mode::Off;
    Recording rec_;
    std::uint64_t frame_ = 0;
    bool inFrame_ = false;
    bool inDelivery_ = false;
    int outsidePolls_ = 0;
    int depth_ = 0;
    bool applying_ = false;
    std::size_t next_ = 0;  // replay: the next entry to apply
    std::vector<bool> taken_;  // replay: answers already given
    Input expected_;         // the input as it stood when the current phase began
    Input replayInput_;      // replay: the input as the recording left it
};

}  // namespace gold

namespace gold {

// At a way in: writes the call when it is an outside input, and says whether it runs at all.
// `data()` gives the call's arguments; it is asked only when the call is written, since the
// gate stands at every input's way in (the stick is held every frame) and mostly nothing records.
class JournalGate {
public:
    JournalGate(JournalKind kind, const SceneObject* object) : JournalGate(kind, object, [] { return nlohmann::json{}; }) {}
    template <class Data, class = std::enable_if_t<std::is_invocable_r_v<nlohmann::json, Data&>>>
    JournalGate(JournalKind kind, const SceneObject* object, Data&& data) {
        const std::optional<Journal::Verdict> v = enter(object);
        if (!v) return;
        if (*v == Journal::Verdict::Drop) {
            drop_ = true;
            return;
        }
        if (*v == Journal::Verdict::Write) write(kind, object, data());
        scope_.emplace(*journal_);
    }
    bool dropped() const { return drop_; }

private:
    // None when nothing is journaled, or this object's calls are not (the window's own panels).
    std::optional<Journal::Verdict> enter(const SceneObject* object);
    void write(JournalKind kind, const SceneObject* object, nlohmann::json data);

    Engine* engine_ = nullptr;
    Journal* journal_ = nullptr;
    std::optional<Journal::Scope> scope_;
    bool drop_ = false;
};

}  // namespace gold
