/*
 * Reads scenario text into steps and plays them against a headless engine. parseScenario splits
 * each line into words; ScenarioRun::run looks up the first word among the registered actions and
 * hands the rest to it, adding file, line and text to a failure. Actions act on the engine through
 * ScenarioRun or on the shared input, preferences, state and scenes, and frames pass only in those
 * that ask for them. The first scene loads lazily, so steps placed before it can still prepare
 * preferences and state.
 */
#include "app/scenario/Scenario.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

#include "app/SceneFiles.h"
#include "engine/AtomicFile.h"
#include "engine/DataFolder.h"
#include "engine/Dispatch.h"
#include "engine/Engine.h"
#include "game/core/GameState.h"
#include "platform/Registry.h"
#include "platform/Script.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace gold {

// A # or a quote is special only where a word starts: a#b stays one word, and "a"b gives the two
// words a and b. An empty pair of quotes gives an empty word, which still counts as an argument.
std::vector<std::string> splitScenarioLine(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // A backslash takes the next character as it is, so \n gives a plain n. As the
                // line's last character it is kept, and the quote then fails as unterminated.
                if (c == '\\' && i < line.size()) {
                    w += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    w += c;
                }
            }
            if (!closed) throw ScenarioFailure("unterminated quoted text");
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
        }
        words.push_back(std::move(w));
    }
    return words;
}

std::vector<ScenarioStep> parseScenario(const std::string& text) {
    std::vector<ScenarioStep> steps;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches the one an editor shows.
        ++n;
        // getline strips only the newline; the carriage return of a CRLF file would otherwise end
        // up in the quoted step text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words;
        try {
            words = splitScenarioLine(line);
        } catch (const ScenarioFailure& e) {
            throw ScenarioFailure("line " + std::to_string(n) + ": " + e.what());
        }
        // Guarantees that a step has at least one word, which run() relies on when it reads
        // words[0].
        if (words.empty()) continue;
        steps.push_back({n, line, std::move(words)});
    }
    return steps;
}

// The actions are held by reference and must outlive the run. The sink exists before the factory
// is called, so the engine can log into it while it is being built. No scene is loaded yet.
ScenarioRun::ScenarioRun(EngineFactory factory, const ScenarioActions& actions)
    : factory_(std::move(factory)), actions_(actions), capture_(std::make_shared<CaptureSink>()) {
    engine_ = factory_(capture_);
}

// Defined here because the header only declares Engine, and destroying the unique_ptr needs the
// full type.
ScenarioRun::~ScenarioRun() = default;

std::vector<LogLine> ScenarioRun::lines() const {
    // The sink keeps the lines of earlier launches; mark_ is where the current one begins.
    return {capture_->lines.begin() + static_cast<std::ptrdiff_t>(mark_), capture_->lines.end()};
}

void ScenarioRun::ensureStarted() {
    if (started_) return;
    started_ = true;
    engine_->load(0);
}

void ScenarioRun::frames(int n) {
    // Checked before any frame is played: with a limit of 1000 and 900 frames used, a wait of 200
    // fails at once. The count runs on across relaunches, and a negative limit means none.
    if (frameLimit_ >= 0 && framesRun_ + n > frameLimit_)
        scenario::fail("the run would pass its limit of " + std::to_string(frameLimit_) + " frames");
    framesRun_ += n;
    // Comes before the loop, so even a wait of 0 frames loads the first scene.
    ensureStarted();
    // A game that asked to quit is stepped no further, though the full n has been counted.
    for (int i = 0; i < n && !engine_->quitRequested(); ++i) engine_->step();
}

void ScenarioRun::seconds(double s) {
    double n = std::round(s / engine_->config().frameTime);
    // The negated test also catches NaN, and it must come before the cast, which is undefined for
    // a value outside int.
    if (!(n >= 0 && n <= std::numeric_limits<int>::max())) {
        std::ostringstream msg;
        msg << "a wait of " << s << " seconds is out of range";
        scenario::fail(msg.str());
    }
    frames(static_cast<int>(n));
}

void ScenarioRun::relaunch() {
    // A new process: the old engine goes, the game state starts afresh, files stay.
    engine_.reset();
    // The old engine is gone by now, so nothing it does while shutting down can touch the fresh
    // state.
    resetGameState();
    // Set between the two engines: what the old one logged on its way out is left behind, while
    // lines from building the new one count.
    mark_ = capture_->lines.size();
    engine_ = factory_(capture_);
    // The next step that needs a scene loads the first one again; until then steps can prepare the
    // new launch.
    started_ = false;
}

// Stops at the first failing step. Only ScenarioFailure and std::invalid_argument get the file and
// line added; other exceptions pass through unchanged.
void ScenarioRun::run(const std::vector<ScenarioStep>& steps, const std::string& sourceName) {
    for (const auto& step : steps) {
        const std::string& verb = step.words[0];
        const ScenarioAction* action = actions_.find(verb);
        std::vector<std::string> args(step.words.begin() + 1, step.words.end());
        try {
            if (!action) throw ScenarioFailure("unknown action \"" + verb + "\"");
            // Compared with the count after the action, so an earlier lost write isn't blamed on
            // this step.
            const std::size_t failedWrites = writeFailures();
            (*action)(*this, args);
            // A check can pass on what the game holds in memory: a lost save must fail the run.
            if (writeFailures() != failedWrites) throw ScenarioFailure(lastWriteFailure());
        } catch (const ScenarioFailure& e) {
            throw ScenarioFailure(sourceName + ":" + std::to_string(step.line) + ": " + step.text + "\n  " + e.what());
        } catch (const std::invalid_argument& e) {
            throw ScenarioFailure(sourceName + ":" + std::to_string(step.line) + ": " + step.text + "\n  " + e.what());
        }
    }
}

namespace scenario {

void fail(const std::string& what) { throw ScenarioFailure(what); }

void need(const std::vector<std::string>& a, std::size_t n, const char* usage) {
    if (a.size() != n) fail(std::string("usage: ") + usage);
}

double number(const std::string& s) {
    try {
        std::size_t used = 0;
        double d = std::stod(s, &used);
        // Refuses trailing text such as 12abc, as well as inf and nan, which stod accepts.
        if (used == s.size() && std::isfinite(d)) return d;
    } catch (const std::exception&) {
    }
    // Outside the try, since the catch above would swallow this failure as well. What stod throws
    // ends up here too.
    fail("\"" + s + "\" is not a number");
}

float real(const std::string& s) {
    double d = number(s);
    // Must come before the cast: converting a double beyond the float range is undefined.
    if (std::fabs(d) > std::numeric_limits<float>::max()) fail("\"" + s + "\" is out of range (a float holds at most about 3.4e38)");
    return static_cast<float>(d);
}

// Goes by value and not by spelling: 1e3 passes as 1000, while 2.5 fails.
long long whole(const std::string& s, long long lo, long long hi, const char* what) {
    double d = number(s);
    // Compared as doubles first: a value beyond the bounds never reaches an integer cast.
    if (d != std::floor(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
        fail("\"" + s + "\" is not " + what + ": expected a whole number from " + std::to_string(lo) + " to " +
             std::to_string(hi));
    return static_cast<long long>(d);
}

double within(const std::string& s, double lo, double hi, const char* what) {
    double d = number(s);
    // number() has already refused NaN, which would slip through both comparisons.
    if (d < lo || d > hi) {
        std::ostringstream msg;
        msg << "\"" << s << "\" is not " << what << ": expected a number from " << lo << " to " << hi;
        fail(msg.str());
    }
    return d;
}

bool boolean(const std::string& s) {
    if (s == "true") return true;
    if (s == "false") return false;
    fail("expected true or false, got \"" + s + "\"");
}

}  // namespace scenario

namespace {

using namespace scenario;

// Frame counts are passed on as int, so this is the longest single wait.
constexpr long long kMaxFrames = std::numeric_limits<int>::max();
constexpr double kMaxCoordinate = 1e6;

// The wait, in seconds, that comes to kMaxFrames frames; it keeps the later cast to int in range.
double maxSeconds(ScenarioRun& run) { return static_cast<double>(kMaxFrames) * run.engine().config().frameTime; }

int touchId(const std::string& word) {
    return static_cast<int>(whole(word, 0, std::numeric_limits<int>::max(), "a touch id"));
}

SceneObject& activeObject(const std::string& name) {
    SceneObject* o = world::find(name).get();
    if (!o) fail("no active object named \"" + name + "\" in scene \"" + scenes().current() + "\"");
    return *o;
}

// Compares the game as it stands and plays no frames, so a check that needs time to pass must
// follow a wait. As the first step it still loads the first scene.
void expect(ScenarioRun& run, const std::vector<std::string>& a) {
    if (a.empty()) fail("usage: expect scene|log|no-log|log-count|active|count|enabled|text|state|timescale|pref ...");
    run.ensureStarted();
    const std::string& what = a[0];
    if (what == "scene") {
        need(a, 2, "expect scene NAME");
        if (scenes().current() != a[1]) fail("expected scene \"" + a[1] + "\", the scene is \"" + scenes().current() + "\"");
    } else if (what == "log" || what == "no-log" || what == "log-count") {
        if (what == "log") need(a, 2, "expect log \"TEXT\"");
        else if (what == "no-log") need(a, 2, "expect no-log \"TEXT\"");
        else need(a, 3, "expect log-count \"TEXT\" N");
        std::size_t n = 0;
        auto lines = run.lines();
        // The whole text must be equal, not just contain the words; the line's context is not
        // compared.
        for (auto& l : lines) n += l.text == a[1];
        if (what == "log") {
            if (n == 0) fail("no log line \"" + a[1] + "\" so far");
        } else if (what == "no-log") {
            if (n != 0) fail("log line \"" + a[1] + "\" appeared " + std::to_string(n) + " times");
        } else {
            // Compared as doubles, so an expected 2.5 matches no count instead of being cut to 2.
            if (static_cast<double>(n) != number(a[2]))
                fail("log line \"" + a[1] + "\" appeared " + std::to_string(n) + " times, expected " + a[2]);
        }
    } else if (what == "active") {
        need(a, 3, "expect active OBJECT true|false");
        SceneObject* o = world::findAny(a[1]).get();
        bool want = boolean(a[2]);
        // A missing object counts as not active, so expecting false passes for it; expecting true
        // gets its own message below.
        bool is = o && o->activeInTree();
        if (!o && want) fail("no object named \"" + a[1] + "\" in scene \"" + scenes().current() + "\"");
        if (is != want) fail("object \"" + a[1] + "\" is " + (is ? "active" : "not active"));
    } else if (what == "count") {
        need(a, 3, "expect count OBJECT N");
        std::size_t n = 0;
        // Objects of that name that are inactive, or sit under an inactive parent, are left out.
        run.engine().objects().forEach([&](SceneObject& o) { n += o.name() == a[1] && o.activeInTree(); });
        if (static_cast<double>(n) != number(a[2]))
            fail(std::to_string(n) + " active objects are named \"" + a[1] + "\", expected " + a[2]);
    } else if (what == "enabled") {
        need(a, 3, "expect enabled OBJECT true|false");
        SceneObject* o = world::findAny(a[1]).get();
        if (!o) fail("no object named \"" + a[1] + "\"");
        // The picture is the part asked about when there is one; otherwise the component that
        // get<Component>() finds stands for the object.
        Component* c = o->get<PictureWidget>();
        if (!c) c = o->get<Component>();
        if (!c) fail("object \"" + a[1] + "\" has no component");
        if (c->enabled() != boolean(a[2])) fail("\"" + a[1] + "\" is " + (c->enabled() ? "enabled" : "disabled"));
    } else if (what == "text") {
        need(a, 3, "expect text OBJECT \"TEXT\"");
        SceneObject* o = world::findAny(a[1]).get();
        auto* t = o ? o->get<TextWidget>() : nullptr;
        if (!t) fail("no text widget named \"" + a[1] + "\"");
        if (t->text != a[2]) fail("text of \"" + a[1] + "\" is \"" + t->text + "\"");
    } else if (what == "state") {
        need(a, 3, "expect state Class.field VALUE");
        const StateField* f = registry().findState(a[1]);
        if (!f) fail("unknown game-state field \"" + a[1] + "\"");
        // Compared as text: VALUE must be spelled the way the field prints itself.
        if (f->get() != a[2]) fail(a[1] + " is " + f->get() + ", expected " + a[2]);
    } else if (what == "timescale") {
        need(a, 2, "expect timescale VALUE");
        // The tolerance absorbs float rounding: 0.1 kept as a float is off by about 1.5e-9.
        if (std::abs(gameTime().timeScale() - number(a[1])) > 1e-6)
            fail("time scale is " + stateToText(gameTime().timeScale()));
    } else if (what == "opened") {
        // The last page the game asked the desktop to open is a file of the game's own data.
        need(a, 2, "expect opened PATH");
        // The list of opened pages belongs to the headless application; with another kind the cast
        // gives null and the check fails.
        auto* app = dynamic_cast<HeadlessApplication*>(&run.engine().application());
        if (!app || app->openedUrls.empty()) fail("the game opened no page");
        const std::string& url = app->openedUrls.back();
        const auto file = fileOfUrl(url);
        const std::filesystem::path want = gameDataDir() / a[1];
        // Compares paths first and looks at the disk after, so a wrong page and a missing file
        // give different messages.
        if (file != want) fail("the game opened \"" + url + "\", expected the file " + want.string());
        if (!std::filesystem::is_regular_file(want)) fail("the page " + want.string() + " is not there");
    } else if (what == "pref") {
        need(a, 3, "expect pref KEY VALUE");
        if (!prefs().hasKey(a[1])) {
            // The word absent matches only a missing key; for a key that exists, the number's text
            // can't equal it.
            if (a[2] != "absent") fail("preference \"" + a[1] + "\" is absent");
        } else if (std::to_string(prefs().getInt(a[1])) != a[2]) {
            fail("preference \"" + a[1] + "\" is " + std::to_string(prefs().getInt(a[1])));
        }
    } else {
        fail("unknown check \"" + what + "\"");
    }
}

}  // namespace

// Registers the verbs under their names; adding a verb again replaces the earlier action. The
// lambdas capture nothing and work on the run passed in, so one set can serve several runs.
void addCoreScenarioActions(ScenarioActions& s) {
    s.add("wait", [](ScenarioRun& run, const std::vector<std::string>& a) {
        if (a.size() == 2 && a[1] == "frames") return run.frames(static_cast<int>(whole(a[0], 0, kMaxFrames, "a frame count")));
        // The upper bound depends on this run's frame time, so it is worked out on each call.
        if (a.size() == 1) return run.seconds(within(a[0], 0, maxSeconds(run), "a number of seconds"));
        // wait until scene NAME within SECONDS
        if (a.size() == 5 && a[0] == "until" && a[1] == "scene" && a[3] == "within") {
            double limit = within(a[4], 0, maxSeconds(run), "a number of seconds");
            // The deadline is counted in frames, not real time. If it rounds to 2, the scene is
            // tested at once and again after each of two frames, then the step fails; with 0 only
            // the first test is made.
            int left = static_cast<int>(std::round(limit / run.engine().config().frameTime));
            run.ensureStarted();
            while (scenes().current() != a[2]) {
                if (left-- <= 0) fail("scene \"" + a[2] + "\" not reached; the scene is \"" + scenes().current() + "\"");
                // Goes through frames(), so the waiting also counts towards the run's frame limit.
                run.frames(1);
            }
            return;
        }
        fail("usage: wait SECONDS | wait N frames | wait until scene NAME within SECONDS");
    });
    s.add("press", [](ScenarioRun& run, const std::vector<std::string>& a) {
        need(a, 1, "press BUTTON");
        run.ensureStarted();
        auto* b = activeObject(a[0]).get<Button>();
        if (!b) fail("object \"" + a[0] + "\" is not a button");
        // A press the button turns down fails the step instead of passing unnoticed.
        if (!b->press()) fail("button \"" + a[0] + "\" could not be pressed");
    });
    s.add("pointer", [](ScenarioRun& run, const std::vector<std::string>& a) {
        need(a, 2, "pointer down|up OBJECT");
        run.ensureStarted();
        SceneObject& o = activeObject(a[1]);
        PointerEvent ev;
        if (a[0] == "down") dispatch::pointerDown(o, ev);
        else if (a[0] == "up") dispatch::pointerUp(o, ev);
        else fail("usage: pointer down|up OBJECT");
    });
    // Goes through the dispatcher and, unlike press, doesn't require the object to be a button.
    s.add("tap", [](ScenarioRun& run, const std::vector<std::string>& a) {
        need(a, 1, "tap OBJECT");
        run.ensureStarted();
        dispatch::tap(activeObject(a[0]));
    });
    // Only changes the input and plays no frame; a wait between down and up gives the game frames
    // with the key held.
    s.add("key", [](ScenarioRun&, const std::vector<std::string>& a) {
        need(a, 2, "key down|up NAME");
        if (a[0] == "down") input().pressKey(a[1]);
        else if (a[0] == "up") input().releaseKey(a[1]);
        else fail("usage: key down|up NAME");
    });
    s.add("mouse", [](ScenarioRun&, const std::vector<std::string>& a) {
        need(a, 1, "mouse down|up");
        if (a[0] == "down") input().pressMouse(0);
        else if (a[0] == "up") input().releaseMouse(0);
        else fail("usage: mouse down|up");
    });
    s.add("touch", [](ScenarioRun&, const std::vector<std::string>& a) {
        if (a.size() == 4 && a[0] == "down")
            return input().setTouch({touchId(a[1]), {static_cast<float>(within(a[2], -kMaxCoordinate, kMaxCoordinate, "a screen position")),
                                                     static_cast<float>(within(a[3], -kMaxCoordinate, kMaxCoordinate, "a screen position"))}});
        if (a.size() == 2 && a[0] == "up") return input().endTouch(touchId(a[1]));
        fail("usage: touch down ID X Y | touch up ID");
    });
    s.add("timescale", [](ScenarioRun&, const std::vector<std::string>& a) {
        need(a, 1, "timescale VALUE");
        // The range is checked on the double, before it is narrowed to float.
        gameTime().setTimeScale(static_cast<float>(within(a[0], 0, 100, "a time scale")));
    });
    // Doesn't load the first scene, so a preference set at the top of a scenario is in place
    // before that scene loads.
    s.add("pref", [](ScenarioRun&, const std::vector<std::string>& a) {
        if (a.size() == 3 && a[0] == "set")
            return prefs().setInt(a[1], static_cast<int>(whole(a[2], std::numeric_limits<int>::min(),
                                                               std::numeric_limits<int>::max(), "a preference value")));
        if (a.size() == 2 && a[0] == "delete") return prefs().deleteKey(a[1]);
        fail("usage: pref set KEY VALUE | pref delete KEY");
    });
    // Should follow a relaunch, not precede it, because relaunch() resets the game state.
    s.add("set", [](ScenarioRun&, const std::vector<std::string>& a) {
        need(a, 3, "set state Class.field VALUE");
        if (a[0] != "state") fail("usage: set state Class.field VALUE");
        const StateField* f = registry().findState(a[1]);
        if (!f) fail("unknown game-state field \"" + a[1] + "\"");
        f->set(a[2]);
    });
    s.add("load", [](ScenarioRun& run, const std::vector<std::string>& a) {
        need(a, 1, "load SCENE");
        // A typo fails here, not frames later as a scene that never came.
        const std::string file = run.engine().sceneFile(a[0]);  // a stand-in names another file
        if (auto missing = missingScene(run.engine().config().scenesDir, file); !missing.empty()) fail(missing);
        // Without this a later step would find the run not started and load the first scene over
        // the one asked for.
        run.ensureStarted();
        scenes().load(a[0]);
    });
    // Builds the new engine only; its first scene waits for the next step that needs one.
    s.add("relaunch", [](ScenarioRun& run, const std::vector<std::string>& a) {
        need(a, 0, "relaunch");
        run.relaunch();
    });
    s.add("expect", expect);
}

}  // namespace gold
