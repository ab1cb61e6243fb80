/*
 * Writes down a run's frame lengths, input changes and outside calls, and plays them back at the
 * same points. The engine calls beginFrame, beginDelivery, endDelivery and endFrame in that order,
 * and the frame number and phase flags they keep decide where an entry belongs. While recording,
 * calls come through JournalGate to enter and write, and noteInput compares the input with the
 * last known state. While replaying, apply runs the current frame's entries at the frame's start
 * and at the end of delivery, and finds their objects anew by path.
 */
#include "engine/replay/Journal.h"

#include <algorithm>

#include "engine/Dispatch.h"
#include "engine/Engine.h"
#include "engine/ObjectStore.h"
#include "engine/services/DeviceServices.h"
#include "engine/ui/WidgetLayout.h"
#include "platform/Joystick.h"
#include "platform/Widgets.h"

namespace gold {

namespace {
// Half an hour of frames at 60 a second. Held controls write an entry a frame (a bot run: about
// 6 kB a second of file), so a longer run would weigh more than a player would want kept.
constexpr std::size_t kMaxFrames = 108000;

nlohmann::json vec(Vec2 v) { return {v.x, v.y}; }
Vec2 vec(const nlohmann::json& j) { return {j.at(0).get<float>(), j.at(1).get<float>()}; }
}  // namespace

// noteInput compares two of these results to see a change, so input state left out here can change
// without an entry being written. loadInput reads the same keys back.
nlohmann::json Journal::saveInput(const Input& in) {
    nlohmann::json touches = nlohmann::json::array();
    for (const Touch& t : in.touches_) touches.push_back({t.id, t.position.x, t.position.y});
    nlohmann::json kept = nlohmann::json::object();
    for (auto& [k, seen] : in.kept_) kept[k] = seen;
    return {{"held", in.held_},       {"pressed", in.pressed_},     {"released", in.released_}, {"kept", kept},
            {"analog", in.analog_},   {"screen", vec(in.screen_)},  {"drag", vec(in.viewDrag_)},
            {"mouseHeld", in.mouseHeld_}, {"mouseDown", in.mouseDown_}, {"mouse", vec(in.mouse_)},
            {"touches", touches}};
}

// Fills a fresh Input and assigns it last: a missing key or wrong type throws before `in` is
// touched, and state that saveInput does not write returns to its default.
void Journal::loadInput(Input& in, const nlohmann::json& j) {
    Input out;
    out.held_ = j.at("held").get<std::set<std::string>>();
    out.pressed_ = j.at("pressed").get<std::set<std::string>>();
    out.released_ = j.at("released").get<std::set<std::string>>();
    for (auto& [k, v] : j.at("kept").items()) out.kept_[k] = v.get<bool>();
    out.analog_ = j.at("analog").get<std::map<std::string, float>>();
    out.screen_ = vec(j.at("screen"));
    out.viewDrag_ = vec(j.at("drag"));
    out.mouseHeld_ = j.at("mouseHeld").get<std::set<int>>();
    out.mouseDown_ = j.at("mouseDown").get<std::set<int>>();
    out.mouse_ = vec(j.at("mouse"));
    for (auto& t : j.at("touches")) out.touches_.push_back({t.at(0).get<int>(), {t.at(1).get<float>(), t.at(2).get<float>()}});
    in = out;
}

void Journal::startRecording(RunStart start, const Input& now) {
    mode_ = Mode::Recording;
    // The baseline: only what differs from this input becomes the first input entry.
    expected_ = now;
    rec_ = Recording{};
    rec_.start = std::move(start);
    frame_ = 0;
}

void Journal::startReplay(Recording recording) {
    mode_ = Mode::Replaying;
    rec_ = std::move(recording);
    frame_ = 0;
    next_ = 0;
    // One flag for each entry, by the same index, so the entries must keep their places during a
    // replay.
    taken_.assign(rec_.entries.size(), false);
}

// Between frames everything counts as outside. Within a frame only calls made in the delivery
// step, while an OutsideInput is alive, do; the rest are effects of the game's own code, which a
// replay brings about by itself.
bool Journal::outside(const Engine&) const { return !inFrame_ || (inDelivery_ && outsidePolls_ > 0); }

// --- the frame -------------------------------------------------------------------------------

double Journal::beginFrame(Engine& engine, double dt) {
    // Checked before the push, so exactly kMaxFrames lengths are kept. The mode is then Off,
    // neither branch below runs, and the frame goes on with its own dt.
    if (recording() && rec_.frames.size() >= kMaxFrames) {
        mode_ = Mode::Off;
        engine.log().warning("the run is longer than half an hour at 60 frames a second; it is no longer kept for a "
                             "replay");
    }
    if (recording()) {
        noteInput(engine);  // what the bot or a scenario left in the input since the last frame
        rec_.frames.push_back(dt);
    } else if (replaying()) {
        apply(engine, true);
        // Past the last recorded frame the caller's dt stands.
        if (frame_ < rec_.frames.size()) dt = rec_.frames[frame_];
    }
    // Set after the steps above, so the entry noteInput may write there is marked as before the
    // frame, where a replay applies it.
    inFrame_ = true;
    return dt;
}

// Takes a new baseline, so changes the frame made to the input before delivery are not written as
// outside input.
void Journal::beginDelivery(Engine& engine) {
    inDelivery_ = true;
    // Copied only while recording: an input holds sets and maps, and every frame would pay.
    if (recording()) expected_ = engine.input();
    if (replaying()) replayInput_ = engine.input();
}

void Journal::endDelivery(Engine& engine) {
    if (recording()) noteInput(engine);
    if (replaying()) {
        engine.input() = replayInput_;  // what a live window fed in meanwhile does not count
        // Must follow the restore: recorded input entries go on top of it, and the other order
        // would wipe them out.
        apply(engine, false);
    }
    inDelivery_ = false;
}

void Journal::endFrame(Engine& engine) {
    inFrame_ = false;
    // What happens between frames thus carries the next frame's number: a press after frame 4 has
    // ended is written as frame 5, before the frame.
    ++frame_;
    if (recording()) expected_ = engine.input();
}

// --- ways in ---------------------------------------------------------------------------------

Journal::Verdict Journal::enter(Engine& engine) {
    // The `applying_` test lets a replay's own calls through; they come from outside the game's
    // code and would otherwise be dropped. A depth above 0 means another journaled call is
    // running, and this one is its effect.
    if (mode_ == Mode::Off || depth_ > 0 || applying_ || !outside(engine)) return Verdict::Run;
    return recording() ? Verdict::Write : Verdict::Drop;
}

// Adds the whole input state as one entry if it differs from `expected_`, then moves the baseline
// so the same state is not written twice.
void Journal::noteInput(Engine& engine) {
    if (!recording()) return;
    nlohmann::json now = saveInput(engine.input());
    if (now == saveInput(expected_)) return;
    rec_.entries.push_back({frame_, !inFrame_, JournalKind::Input, nullptr, std::move(now)});
    expected_ = engine.input();
}

// The input entry goes in ahead of the call's, and a replay applies them in that order. The gate
// writes before the call runs, so the key describes the object before its handler can rename or
// move it.
void Journal::write(Engine& engine, JournalKind kind, const SceneObject* object, nlohmann::json data) {
    noteInput(engine);  // the input as this call saw it
    rec_.entries.push_back({frame_, !inFrame_, kind, object ? keyOf(engine, *object) : nlohmann::json(), std::move(data)});
}

namespace {
std::string pathOf(const SceneObject& o) {
    std::string path = o.name();
    for (const SceneObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// The objects of `scene` with this path, in the order they were made.
std::vector<SceneObject*> samePath(Engine& engine, std::uint32_t scene, const std::string& path, const std::string& name) {
    std::vector<SceneObject*> found;
    engine.objects().forEach([&](SceneObject& o) {
        if (o.name() == name && engine.objects().sceneOf(o) == scene && pathOf(o) == path) found.push_back(&o);
    });
    // A key stores a place in this list, so the order must come from the objects themselves and
    // not from how the store walks them.
    std::sort(found.begin(), found.end(),
              [&](SceneObject* a, SceneObject* b) { return engine.objects().serialOf(*a) < engine.objects().serialOf(*b); });
    return found;
}
}  // namespace

// Gives path, place counted from 0, and 0 for the current scene or 1 for another. Two objects
// "Level/Coin" of the current scene get ["Level/Coin", 0, 0] and ["Level/Coin", 1, 0], the one
// made first having place 0.
nlohmann::json Journal::keyOf(Engine& engine, const SceneObject& o) {
    const std::string path = pathOf(o);
    auto list = samePath(engine, engine.objects().sceneOf(o), path, o.name());
    const auto at = std::find(list.begin(), list.end(), &o) - list.begin();
    return {path, at, engine.objects().sceneOf(o) == engine.sceneId() ? 0 : 1};
}

// Null when the key is not a list of three, as for entries written without an object, or when
// fewer objects share the path than the stored place needs.
SceneObject* Journal::find(Engine& engine, const nlohmann::json& key) {
    if (!key.is_array() || key.size() != 3) return nullptr;
    const std::string path = key.at(0).get<std::string>();
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Objects of the current scene; the rare one of another (one kept across a load) by its own scene.
    std::vector<SceneObject*> list;
    if (key.at(2).get<int>() == 0) {
        list = samePath(engine, engine.sceneId(), path, name);
    } else {
        engine.objects().forEach([&](SceneObject& o) {
            if (o.name() == name && engine.objects().sceneOf(o) != engine.sceneId() && pathOf(o) == path) list.push_back(&o);
        });
    }
    const auto at = key.at(1).get<std::size_t>();
    return at < list.size() ? list[at] : nullptr;
}

void Journal::answer(JournalKind kind, nlohmann::json data) {
    if (recording()) rec_.entries.push_back({frame_, !inFrame_, kind, nullptr, std::move(data)});
}

// Hands out each answer once. With two answers of one kind and url in frame 12, the first call
// there gets the first, the second the next, and a third gets nullopt. The phase within the frame
// is not compared, and without a url any answer of the kind will do.
std::optional<nlohmann::json> Journal::recordedAnswer(JournalKind kind, const std::string& url) {
    if (!replaying()) return std::nullopt;
    for (std::size_t i = 0; i < rec_.entries.size(); ++i) {
        const JournalEntry& e = rec_.entries[i];
        // Entries lie in frame order, since `frame_` only grows while recording, so nothing
        // further on can match.
        if (e.frame > frame_) break;
        if (taken_[i] || e.kind != kind || e.frame != frame_) continue;
        if (!url.empty() && e.data.value("url", "") != url) continue;
        taken_[i] = true;
        return e.data;
    }
    return std::nullopt;
}

// --- replay ------------------------------------------------------------------------------------

void Journal::apply(Engine& engine, bool beforeFrame) {
    while (next_ < rec_.entries.size() && rec_.entries[next_].frame < frame_) ++next_;
    // `next_` stays at the frame's first entry, because the frame is walked twice: once for
    // entries before it and once for those of its delivery.
    for (std::size_t i = next_; i < rec_.entries.size() && rec_.entries[i].frame == frame_; ++i) {
        const JournalEntry& e = rec_.entries[i];
        // Answers are not pushed into the engine; the code that asks fetches them through
        // recordedAnswer.
        if (e.beforeFrame != beforeFrame || e.kind == JournalKind::WebAnswer || e.kind == JournalKind::Reachability) continue;
        applying_ = true;
        applyEntry(engine, e);
        applying_ = false;
    }
    if (!beforeFrame) replayInput_ = engine.input();
}

void Journal::applyEntry(Engine& engine, const JournalEntry& e) {
    if (e.kind == JournalKind::Input) {
        loadInput(engine.input(), e.data);
        return;
    }
    // Handled before the object lookup, as closing an ad acts on a module and not on a scene
    // object.
    if (e.kind == JournalKind::AdClosed) {
        auto* ds = engine.module<DeviceServices>();
        if (!ds) return;
        // The fallback's result is stored as a number, so renumbering FallbackShowResult would
        // change what existing recordings mean.
        if (e.data.at("network") == "primary") ds->primary().closeShown(e.data.at("watched").get<bool>());
        else ds->fallback().closeShown(static_cast<FallbackShowResult>(e.data.at("result").get<int>()));
        return;
    }
    SceneObject* o = find(engine, e.object);
    if (!o) return;  // gone in the recording too: the call did nothing there
    PointerEvent pe;
    if (e.data.is_object() && e.data.contains("pointer")) {
        pe.pointerId = e.data.at("pointer").get<int>();
        pe.position = vec(e.data.at("at"));
    }
    switch (e.kind) {
    case JournalKind::Press:
        if (auto* b = o->get<Button>()) b->press();
        break;
    case JournalKind::PointerDown: dispatch::pointerDown(*o, pe); break;
    case JournalKind::PointerUp: dispatch::pointerUp(*o, pe); break;
    case JournalKind::Tap: dispatch::tap(*o); break;
    case JournalKind::Hold:
        if (auto* j = o->get<Joystick>()) j->hold(vec(e.data.at("deflection")));
        break;
    case JournalKind::Release:
        if (auto* j = o->get<Joystick>()) j->release();
        break;
    // Input and AdClosed returned above, and apply passes over the two kinds of answer.
    default: break;
    }
}

}  // namespace gold

namespace gold {

std::optional<Journal::Verdict> JournalGate::enter(const SceneObject* object) {
    Engine* e = Engine::running();
    if (!e || e->journal().mode() == Journal::Mode::Off) return std::nullopt;
    // The window's own panels are no part of the game: what their buttons do (close an ad) is
    // the input, written and replayed at its own way in.
    if (object && e->objects().sceneOf(*object) == kOverlayScene) return std::nullopt;
    // Set only past both early returns. The gate's constructor uses these pointers only after a
    // verdict has come back, so they are never null there.
    engine_ = e;
    journal_ = &e->journal();
    return journal_->enter(*e);
}

void JournalGate::write(JournalKind kind, const SceneObject* object, nlohmann::json data) {
    journal_->write(*engine_, kind, object, std::move(data));
}

}  // namespace gold
