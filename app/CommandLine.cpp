/*
 * Turns the command line into one run of the game, and the run into an exit code. runGoldroad
 * declares the flags, parses them, has checkRunFlags convert and cross-check the values, and then
 * picks one run mode. The game modes share a path: openData opens a data folder, gameOptions
 * copies the options over, runSinks builds the log outputs, and the engine is made from the
 * result. The order matters, because the log file and the right to save depend on owning the
 * folder. Bad input travels up as UsageError and becomes exit code 2 in runGoldroad.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/GameSetup.h"
#include "game/GameRegistry.h"
#include "app/HeadlessRun.h"
#include "app/ManPage.h"
#include "app/ReplayRun.h"
#include "app/SceneFiles.h"
#include "app/autoplay/Autoplay.h"
#include "app/check_command.h"
#include "app/maze_command.h"
#include "app/monkey/monkey_command.h"
#include "app/scenario/Scenario.h"
#include "engine/DataFolder.h"
#include "game/core/GameState.h"
#include "platform/Settings.h"

namespace fs = std::filesystem;

namespace gold {

namespace {

// Shown by --version, in the log's first line and on the manual page, and handed to readReplay
// along with the file to play.
constexpr const char* kVersion = GOLDROAD_VERSION;
// clearGameData matches this name as a prefix, so a log with something appended, such as
// goldroad.log.1, is cleared as well.
constexpr const char* kLogName = "goldroad.log";

// Removes only the files the game itself writes into its data folder.
void clearGameData(const fs::path& dir) {
    // The error_code overloads report failure without throwing: a missing folder leaves nothing to
    // clear, and a file that cannot be removed is passed over.
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    for (auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 can match at the start of the name alone, which makes it a prefix
        // test: prefs.json.tmp goes, myprefs.json stays.
        if (name.rfind("prefs.json", 0) == 0 || name.rfind("reminders.json", 0) == 0 || name.rfind(kLogName, 0) == 0)
            fs::remove(entry.path(), ec);
    }
}

// Local time with its offset from UTC, so a log can be placed in time wherever it was written. A
// four-digit year gives 25 characters, well within the buffer of 40.
std::string wallClockNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S %z", &tm);
    return buf;
}

// A fresh folder of its own under the system's temporary directory.
fs::path makeTempFolder(const char* prefix) {
    // mkdtemp creates the folder and replaces the six X in place, so the string must be writable
    // and holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw UsageError("cannot make a temporary data folder under " + fs::temp_directory_path().string());
    return pattern;
}

// The data folder of a run, locked; an unusable one is a usage error.
struct RunData {
    // Held for as long as the run uses the folder. A mode that deletes the folder first assigns an
    // empty DataFolder here.
    DataFolder folder;
    // True just for a folder made by makeTempFolder; it is what permits a mode to delete the
    // folder at the end.
    bool temporary = false;
};

// `temporary` names the fresh folder of a run that must not touch the player's own data (a
// scenario, the monkey, the bot: each would answer the consent pop-up for the player); null for
// the player's folder.
RunData openData(const RunOptions& o, const char* temporary) {
    RunData d;
    fs::path dir;
    // --data-dir wins even in a mode that would make a temporary folder, and it leaves temporary
    // false, so a folder the user named is not deleted after the run.
    if (o.dataDir) {
        dir = *o.dataDir;
    } else if (temporary) {
        dir = makeTempFolder(temporary);
        d.temporary = true;
    } else {
        DataDirChoice choice = chooseDataDir();
        if (!choice.note.empty()) std::fprintf(stderr, "goldroad: %s\n", choice.note.c_str());
        dir = choice.dir;
    }
    try {
        d.folder = DataFolder::open(dir);
    } catch (const std::runtime_error& e) {
        throw UsageError(e.what());
    }
    // Clearing waits until the folder is open and known to be owned; done earlier, it could delete
    // the files of another running copy.
    if (o.freshData) {
        if (!d.folder.owned()) throw UsageError("--fresh-data: another copy of the game uses the data folder " + dir.string());
        clearGameData(dir);
    }
    return d;
}

// The sinks of a run: the console and the data folder's log file, which begins with the run's line.
std::vector<std::shared_ptr<LogSink>> runSinks(const RunData& d, bool console) {
    // Without the console and without ownership of the folder this list stays empty, and the lines
    // below go nowhere.
    std::vector<std::shared_ptr<LogSink>> sinks;
    if (console) sinks.push_back(makeConsoleSink());
    std::string logFile = "none";
    if (d.folder.owned()) {
        fs::path file = d.folder.path() / kLogName;
        // logFile changes only once the sink exists, so the first line says "none" when the file
        // could not be opened. A run without its log file still goes on.
        try {
            sinks.push_back(makeFileSink(file.string()));
            logFile = file.string();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "goldroad: %s; logging to the console only\n", e.what());
        }
    }
    // Built after the sinks are gathered, because it names the log file and has to reach each of
    // them.
    LogLine first{LogLevel::Info,
                  std::string("Gold Road ") + kVersion + " started " + wallClockNow() + "; data folder " +
                      d.folder.path().string() + "; log file " + logFile + "; game data " + gameDataDir().string(),
                  {}, 0};
    for (auto& s : sinks) s->write(first);
    if (!d.folder.note().empty()) {
        LogLine unlocked{LogLevel::Warning, d.folder.note(), {}, 0};
        for (auto& s : sinks) s->write(unlocked);
    }
    if (!d.folder.owned()) {
        LogLine busy{LogLevel::Warning,
                     "another copy of the game (process " + (d.folder.holder().empty() ? "unknown" : d.folder.holder()) +
                         ") uses the data folder " + d.folder.path().string() +
                         "; this run reads the saved preferences but saves nothing",
                     {}, 0};
        for (auto& s : sinks) s->write(busy);
    }
    return sinks;
}

// Carries over what the modes have in common. saveData follows ownership, so a second copy on the
// same folder does not save over the first. The log sinks and the replay fields are left for the
// caller to fill in.
GameOptions gameOptions(const RunOptions& o, const RunData& d) {
    GameOptions g;
    g.dataDir = d.folder.path();
    g.saveData = d.folder.owned();
    g.scenesDir = o.scenesDir;
    g.settingsFile = o.settingsFile;
    g.seed = o.seed;
    g.headless = true;
    g.realtime = o.realtime;
    g.recordFile = o.record;
    return g;
}

// Exit 0 when the steps pass and 1 when a check fails; an unreadable or malformed file is a usage
// error instead. Both kinds of trouble arrive as ScenarioFailure, so parsing and running have
// separate try blocks.
int runScenario(const RunOptions& o) {
    std::ifstream in(o.scenario, std::ios::binary);
    if (!in) throw UsageError("--scenario: cannot read " + o.scenario.string());
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<ScenarioStep> steps;
    try {
        // Parsed before openData, so a malformed file leaves no temporary folder behind.
        steps = parseScenario(ss.str());
    } catch (const ScenarioFailure& e) {
        throw UsageError(o.scenario.string() + ": " + e.what());
    }
    RunData data = openData(o, "goldroad-scenario");
    GameOptions base = gameOptions(o, data);
    base.logSinks = runSinks(data, true);
    ScenarioActions actions;
    addGameScenarioActions(actions);
    int code = kExitDone;
    try {
        ScenarioRun run(
            [&](std::shared_ptr<LogSink> capture) {
                GameOptions g = base;
                g.logSinks.push_back(std::move(capture));
                return makeGameEngine(g);
            },
            actions);
        run.run(steps, o.scenario.string());
        std::printf("scenario passed: %s\n", o.scenario.string().c_str());
    } catch (const ScenarioFailure& e) {
        std::fprintf(stderr, "scenario failed: %s\n", e.what());
        code = kExitCheckFailed;
    }
    if (data.temporary) {
        // A passed run cleans up after itself, while a failed one keeps its folder and log for a
        // look at what happened.
        if (code == kExitDone) {
            std::error_code ec;
            fs::path dir = data.folder.path();
            // The path is copied out first, since this assignment drops it; the folder is let go
            // before its files are deleted.
            data.folder = DataFolder();
            fs::remove_all(dir, ec);
        } else {
            std::fprintf(stderr, "scenario data folder kept: %s\n", data.folder.path().string().c_str());
        }
    }
    return code;
}

// The console of a bot run: only the bot's own lines, so its way through the game reads plainly.
class BotLinesSink : public LogSink {
public:
    explicit BotLinesSink(std::shared_ptr<LogSink> console) : console_(std::move(console)) {}
    void write(const LogLine& line) override {
        // The prefix has to stand at the very start of the text; a line that mentions it further
        // on is dropped.
        if (line.text.rfind("Autoplay:", 0) == 0) console_->write(line);
    }

private:
    std::shared_ptr<LogSink> console_;
};

// The bot at the controls, headless: 0 when it played the game to its ending and back to the
// start screen, 1 when it did not in time.
// The game's own log goes to its file (and to the console too with --verbose).
int runAutoplayMode(const RunOptions& o) {
    RunData data = openData(o, "goldroad-autoplay");
    GameOptions g = gameOptions(o, data);
    // With --verbose the plain console sink comes from runSinks; without it the filtered one is
    // added below. The two exclude each other, so a bot line is printed once.
    g.logSinks = runSinks(data, o.verbose);
    if (!o.verbose) g.logSinks.push_back(std::make_shared<BotLinesSink>(makeConsoleSink()));
    bool arrived = false;
    {
        std::unique_ptr<Engine> engine = makeGameEngine(g);
        // Recording begins before the bot steps the engine, so the file covers the run from its
        // first frame.
        if (!o.record.empty()) startRecording(*engine, recordStart(g, {}, false));
        arrived = runAutoplay(*engine, o.secondsGiven ? o.seconds : 3600, true).finished;
        // A recording that cannot be written gives exit 2, even when the bot arrived.
        if (!o.record.empty() && !saveRecording(*engine, o.record)) return kExitUsage;
    }
    // A temporary folder stays too: it holds the log the line names.
    if (!o.verbose && data.folder.owned())
        std::printf("The game's whole log is in %s\n", (data.folder.path() / kLogName).string().c_str());
    return arrived ? kExitDone : kExitCheckFailed;
}

// The monkey plays in a fresh temporary data folder unless one is named: the saved consent
// answer changes what the game shows, so a replay needs a folder that starts the same.
int runMonkey(const RunOptions& o, const std::string& commandLine) {
    // The caller has checked that monkeySeconds is set; it is dereferenced below without another
    // test.
    RunData data = openData(o, "goldroad-monkey");
    GameOptions base = gameOptions(o, data);
    base.logSinks = runSinks(data, false);
    // Without --seed the monkey's inputs use seed 1, which keeps them repeatable, while base.seed
    // stays empty. The scenario path is empty when none was given, and the command line goes along
    // as text.
    int code = runMonkeyCommand(base, {*o.monkeySeconds, o.seed.value_or(1), o.scenario, commandLine});
    if (data.temporary) {
        if (code == kExitDone) {
            std::error_code ec;
            fs::path dir = data.folder.path();
            data.folder = DataFolder();
            fs::remove_all(dir, ec);
        } else {
            std::fprintf(stderr, "monkey data folder kept (its goldroad.log has the game's log): %s\n",
                         data.folder.path().string().c_str());
        }
    }
    return code;
}

// Picks between window and headless. A window that was asked for, by --window or --screenshot,
// must open or the run ends with exit 2. One that was merely the default falls back to a headless
// run.
int runGame(const RunOptions& o, const WindowRunner* window) {
    const bool askedForWindow = o.window || !o.screenshot.empty();
    if (!window && askedForWindow) throw UsageError("this build has no window (built without SDL2); use --headless");
    RunData data = openData(o, nullptr);
    GameOptions g = gameOptions(o, data);
    g.logSinks = runSinks(data, true);
    // available() is consulted just when nobody asked for a window and --headless is absent; an
    // explicit request goes straight to run.
    if (window && (askedForWindow || (!o.headless && window->available()))) {
        // Left empty, the window stays until it is closed. The 30 second default of RunOptions
        // must not close an ordinary window, so it is passed on just for a screenshot, which needs
        // an end.
        std::optional<double> seconds;
        if (o.secondsGiven || !o.screenshot.empty()) seconds = o.seconds;
        int rc = window->run(g, seconds, o.screenshot, o.startScene);
        // noWindow has to differ from the real exit codes of run, because this comparison is all
        // that tells a failed opening from a finished game.
        if (rc == window->noWindow && askedForWindow) return kExitUsage;
        if (rc != window->noWindow) return rc;
        std::fprintf(stderr, "goldroad: no window could open; running headless instead\n");
    }
    std::unique_ptr<Engine> engine = makeGameEngine(g);
    if (!o.record.empty()) startRecording(*engine, recordStart(g, o.startScene, false));
    if (o.startScene.empty()) engine->load(0);
    else engine->load(o.startScene);
    // The load error is read after one frame has been stepped. That frame comes on top of those
    // runHeadless counts: one second of 1/60 s frames makes 61 steps in all.
    engine->step();
    // The engine has logged why; the exit code tells the rest.
    if (!engine->lastLoadError().empty()) return kExitUsage;
    runHeadless(*engine, o.seconds, o.realtime);
    if (!o.record.empty() && !saveRecording(*engine, o.record)) return kExitUsage;
    return kExitDone;
}

// A recorded run played back, headless or in the window, in a fresh data folder that starts as
// the recorded one did: 0 when it ends in the recorded state, 1 when it does not.
int runReplayMode(const RunOptions& o, const WindowRunner* window) {
    if (o.window && !window) throw UsageError("this build has no window (built without SDL2); use --headless");
    // Read before openData, so an unreadable replay leaves no temporary folder. It is shared
    // because the options keep hold of it as well.
    auto recording = std::make_shared<Recording>(readReplay(o.replay, kVersion));
    RunData data = openData(o, "goldroad-replay");
    // The recording and this run's own options are combined here; the sinks and the replay fields
    // are set afterwards, on the result.
    GameOptions g = replayOptions(*recording, gameOptions(o, data), data.folder.path());
    g.logSinks = runSinks(data, o.verbose);
    g.replay = recording;
    g.replayName = o.replay.string();
    int code = kExitDone;
    if (o.window) {
        // No time limit and no screenshot are passed, and the start scene comes from the recording
        // rather than from --scene.
        code = window->run(g, std::nullopt, {}, recording->start.startScene);
        if (code == window->noWindow) return kExitUsage;
    } else {
        std::unique_ptr<Engine> engine = makeGameEngine(g);
        // The journal must be put into replay before the first step. The loop then ends when the
        // recording is used up or the game quits, and endReplay turns the final state into the
        // exit code.
        beginReplay(*engine, *recording);
        while (!engine->journal().replayDone() && !engine->quitRequested()) engine->step();
        code = endReplay(*engine, *recording, o.replay.string());
    }
    // A replay that did not end as recorded keeps its temporary folder.
    if (data.temporary && code == kExitDone) {
        std::error_code ec;
        fs::path dir = data.folder.path();
        data.folder = DataFolder();
        fs::remove_all(dir, ec);
    }
    return code;
}

}  // namespace

double parseSeconds(const std::string& flag, const std::string& text) {
    const std::string want = flag + ": expected a number of seconds above 0, got \"" + text + "\"";
    double v = 0;
    // from_chars ignores the locale and skips no spaces. The whole text must be used up, so "1.5"
    // passes and "1.5s" fails; "inf" and "nan" do parse, which is why isfinite is tested as well.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v <= 0) throw UsageError(want);
    // A run longer than a year is a typo, and keeps frame counts far from any limit.
    if (v > 366.0 * 24 * 3600) throw UsageError(flag + ": " + text + " seconds is more than a year");
    return v;
}

std::uint64_t parseSeed(const std::string& flag, const std::string& text) {
    std::uint64_t v = 0;
    // For an unsigned type from_chars accepts no minus sign, so "-1" fails, and
    // 18446744073709551616, one above the largest value, is reported as out of range.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw UsageError(flag + ": expected a whole number from 0 to 18446744073709551615, got \"" + text + "\"");
    return v;
}

// The options are bound by reference, so o and raw must outlive the parse. Numbers are taken as
// raw text so that checkRunFlags can word the errors and tell "not given" from a value.
// default_str is help text here and sets nothing; the working defaults live in RunOptions and the
// run modes.
void addRunFlags(CLI::App& cli, RunOptions& o, RawFlags& raw) {
    auto* headless = cli.add_flag("--headless", o.headless, "Run without a window, stepping 1/60 s frames as fast as they go");
    auto* window = cli.add_flag("--window", o.window, "Open the game's window (the default when there is a display)");
    // CLI11 makes an exclusion mutual, so declaring it on one side is enough.
    headless->excludes(window);
    cli.add_option("--screenshot", o.screenshot,
                   "Render --seconds of 1/60 s frames in a hidden window and write the last one to this PNG file")
        ->type_name("FILE")
        ->excludes(headless);
    cli.add_option("--seconds", raw.seconds,
                   "Seconds a run lasts, in frame time (it runs on while game time stands still); a window runs until "
                   "it is closed")
        ->type_name("SECONDS")
        ->default_str("30 headless");
    cli.add_flag("--realtime", o.realtime, "Pace headless frames to the wall clock, as the window does");
    cli.add_option("--scenario", o.scenario,
                   "Run a scenario file (docs/scenarios.md); exit 1 when a check fails. It gets a fresh temporary data "
                   "folder unless --data-dir is given")
        ->type_name("FILE");
    cli.add_option("--seed", raw.seed, "Seed of the shared random generator (0 to 18446744073709551615)")
        ->type_name("N")
        ->default_str("the setting engine.seed");
    cli.add_option("--data-dir", raw.dataDir, "Folder for preferences, reminders and the log")
        ->type_name("DIR")
        ->default_str("$XDG_DATA_HOME/goldroad, else ~/.local/share/goldroad");
    cli.add_option("--settings", o.settingsFile, "Settings file (TOML) over the built-in defaults")->type_name("FILE");
    cli.add_option("--scenes", o.scenesDir, "Folder of the scene files")->type_name("DIR")->default_str("the game's own scenes");
    cli.add_option("--scene", o.startScene, "Start in this scene instead of build index 0")->type_name("NAME");
    cli.add_flag("--fresh-data", o.freshData,
                 "Forget the game's own files in the data folder (preferences, reminders, log) before starting");
    cli.add_option("--record", o.record,
                   "Write the run to this replay file when it ends: the seed, the settings and saved files it began "
                   "with, each frame's length, every input and what the outside world answered")
        ->type_name("FILE");
    cli.add_option("--replay", o.replay,
                   "Play a replay file back (headless, or in the window with --window) in a fresh data folder; exit 0 "
                   "when it ends in the recorded state, 1 when not, 2 for an old or damaged file")
        ->type_name("FILE");
    cli.add_flag("--verbose", o.verbose, "With --autoplay: the game's whole log on the console too, not only the bot's lines");
    cli.add_option("--monkey", raw.monkey,
                   "Play SECONDS of frames headless with random inputs and ad outcomes, checking invariants every frame; "
                   "exit 1 when one breaks. --seed seeds the inputs too (default 1); a --scenario runs first")
        ->type_name("SECONDS");
}

// Converts first and compares afterwards, since the conflict tests below read o.monkeySeconds. It
// opens no data folder, so a refused command line leaves the player's files untouched.
void checkRunFlags(RunOptions& o, const RawFlags& raw) {
    if (!raw.seconds.empty()) {
        o.seconds = parseSeconds("--seconds", raw.seconds);
        o.secondsGiven = true;
    }
    if (!raw.seed.empty()) o.seed = parseSeed("--seed", raw.seed);
    if (!raw.monkey.empty()) {
        o.monkeySeconds = parseSeconds("--monkey", raw.monkey);
        if (o.window || !o.screenshot.empty()) throw UsageError("--monkey plays headless; leave out --window and --screenshot");
    }
    if (!raw.dataDir.empty()) o.dataDir = fs::path(raw.dataDir);
    // --autoplay is absent from this list: a bot run can be recorded like a played one.
    if (!o.record.empty() && (!o.scenario.empty() || o.monkeySeconds || !o.screenshot.empty() || !o.replay.empty()))
        throw UsageError("--record writes a played run: leave out --scenario, --monkey, --screenshot and --replay");
    if (!o.replay.empty() && (!o.scenario.empty() || o.monkeySeconds || !o.screenshot.empty()))
        throw UsageError("--replay plays a recorded run: leave out --scenario, --monkey and --screenshot");
    // A scenario steps its own headless engines: a window or a picture asked of it would be
    // silently dropped.
    if (!o.scenario.empty() && !o.monkeySeconds && (o.window || !o.screenshot.empty()))
        throw UsageError("--scenario runs headless; leave out --window and --screenshot");
    // With an error_code these tests return false for a path that cannot be examined, which then
    // counts as missing, instead of throwing a filesystem error.
    std::error_code ec;
    if (!o.scenario.empty() && !fs::is_regular_file(o.scenario, ec))
        throw UsageError("--scenario: no such file: " + o.scenario.string());
    if (!o.settingsFile.empty() && !fs::is_regular_file(o.settingsFile, ec))
        throw UsageError("--settings: no such file: " + o.settingsFile.string());
    if (!o.scenesDir.empty() && !fs::is_directory(o.scenesDir, ec))
        throw UsageError("--scenes: no such folder: " + o.scenesDir.string());
    // A bad settings file is an input error of every mode, told before anything starts.
    if (!o.settingsFile.empty()) {
        // A trial load whose result is thrown away; the engine is given the path and the defaults
        // separately. The defaults go in first because the file is laid over them.
        Settings s;
        try {
            s.addDefaults(gameSettingsText(), "the game's settings");
            s.loadFile(o.settingsFile);
        } catch (const std::runtime_error& e) {
            throw UsageError(e.what());
        }
    }
    // missingScene answers with a message, empty when the scene exists, and looks in the folder
    // from --scenes or else in the default one.
    if (!o.startScene.empty())
        if (auto missing = missingScene(o.scenesDir.empty() ? defaultScenesDir() : o.scenesDir, o.startScene); !missing.empty())
            throw UsageError("--scene: " + missing);
}

// Declares everything before parsing, then handles the manual page, the subcommands and the run
// modes in that order. The first two return before checkRunFlags, so the run flags are not checked
// for them.
int runGoldroad(int argc, char** argv, const WindowRunner* window) {
    CLI::App cli{"Gold Road: a 3D adventure on the gold road"};
    cli.set_version_flag("--version", std::string("goldroad ") + kVersion);
    cli.footer(kExitCodesHelp);
    RunOptions options;
    RawFlags raw;
    // Run modes with flags of their own add them after these, and pick their run below.
    addRunFlags(cli, options, raw);
    // Added after addRunFlags because excludes looks options up by name, and CLI11 throws when the
    // name is not registered yet.
    bool autoplay = false;
    cli.add_flag("--autoplay", autoplay,
                 "Let the bot play headless from the consent screen into level two; exit 1 when it does not arrive "
                 "(--seconds caps the run, 1200 by default). Its own lines go to the console, the game's log to its file")
        ->excludes("--window")
        ->excludes("--screenshot")
        ->excludes("--scenario")
        ->excludes("--replay");
    // Each subcommand gets an int for its result. It must be filled in by the time parse returns,
    // because it is handed back below with no further call.
    int mazeExit = 0;
    CLI::App& maze = addMazeCommand(cli, mazeExit);
    int checkExit = 0;
    CLI::App& check = addCheckCommand(cli, checkExit);
    int layoutExit = 0;
    CLI::App& layout = addLayoutCommand(cli, layoutExit);
    std::string manPageFile;
    // The empty group hides the flag from --help, and from the manual page too.
    cli.add_option("--man-page", manPageFile, "Write the manual page goldroad(6) to this file")->group("")->type_name("FILE");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "goldroad: %s\nRun goldroad --help for the flags.\n", e.what());
        return kExitUsage;
    }
    if (!manPageFile.empty()) {
        std::ofstream page(manPageFile, std::ios::binary);
        page << manPage(cli, kVersion);
        // A failed open or write leaves the stream in a failed state, so this one test after
        // flushing covers both.
        if (!page.flush()) {
            std::fprintf(stderr, "goldroad: cannot write %s\n", manPageFile.c_str());
            return kExitUsage;
        }
        return kExitDone;
    }
    if (maze.parsed()) return mazeExit;
    if (check.parsed()) return checkExit;
    if (layout.parsed()) return layoutExit;
    try {
        checkRunFlags(options, raw);
        // Tested before the scenario, because --monkey may come with a --scenario that it runs
        // first; the other order would drop the monkey.
        if (options.monkeySeconds) {
            std::string line;
            // Arguments are joined with single spaces and not quoted, so one that contains a space
            // cannot be told from two.
            for (int i = 0; i < argc; ++i) line += (i ? " " : "") + std::string(argv[i]);
            return runMonkey(options, line);
        }
        if (!options.replay.empty()) return runReplayMode(options, window);
        if (!options.scenario.empty()) return runScenario(options);
        if (autoplay) return runAutoplayMode(options);
        return runGame(options, window);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "goldroad: %s\n", e.what());
        return kExitUsage;
    } catch (const std::exception& e) {
        // Everything the game reads from outside ends here with its name.
        std::fprintf(stderr, "goldroad: %s\n", e.what());
        return kExitUsage;
    }
}

}  // namespace gold
