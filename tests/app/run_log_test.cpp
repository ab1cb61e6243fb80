/*
 * Checks the log from three sides: how its files rotate and stay within a size, how a line escapes
 * odd bytes, and what headless runs write to it. The file tests write through a sink from
 * makeFileSink and read the folder afterwards. The run tests build an engine from GameOptions or
 * use TestEngine, and drive it with runHeadless; where the log matters, a CaptureSink collects it.
 * Game state outlives an engine, so tests that build the game reset it before and after.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "app/GameSetup.h"
#include "app/HeadlessRun.h"
#include "engine/services/CurlWebClient.h"
#include "game/core/GameState.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "tests/support/TestEngine.h"

namespace gold::test {
namespace {

namespace fs = std::filesystem;

// The empty braces stand for the end-of-stream iterator. A missing file gives an empty string,
// which then fails the comparison.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(LogFile, EachRunStartsAFileAndTheLastFewAreKept) {
    TempDir dir;
    const fs::path log = dir.path / "goldroad.log";
    for (int run = 1; run <= 8; ++run) {
        // The sink lives for one pass, so each pass opens the log as a new run would. Three older
        // files are kept: after eight runs the log holds run 8, .1 holds 7, .3 holds 5, and run 4
        // is gone.
        auto sink = makeFileSink(log.string(), {3, 1u << 20});
        sink->write({LogLevel::Info, "run " + std::to_string(run), {}, 1.5});
    }
    EXPECT_EQ(read(log), "    1.500 [info] run 8\n");
    EXPECT_EQ(read(dir.path / "goldroad.log.1"), "    1.500 [info] run 7\n");
    EXPECT_EQ(read(dir.path / "goldroad.log.3"), "    1.500 [info] run 5\n");
    EXPECT_FALSE(fs::exists(dir.path / "goldroad.log.4")) << "older runs go";
}

TEST(LogFile, ARunThatWritesTooMuchMovesOnWithinTheBound) {
    TempDir dir;
    const fs::path log = dir.path / "goldroad.log";
    // Two older files of at most 100 bytes beside the current one give the bound of 300. A line
    // takes 36 bytes with its level and newline, so two fit in a file, a third would make 108, and
    // fifty lines force many moves.
    auto sink = makeFileSink(log.string(), {2, 100});
    for (int i = 0; i < 50; ++i) sink->write({LogLevel::Info, "a line of about thirty bytes", {}, -1});
    std::uintmax_t total = 0;
    for (auto& e : fs::directory_iterator(dir.path)) {
        EXPECT_LE(fs::file_size(e.path()), 100u) << e.path();
        total += fs::file_size(e.path());
    }
    EXPECT_LE(total, 300u);
    EXPECT_FALSE(fs::exists(dir.path / "goldroad.log.3"));
}

TEST(LogFile, OutsideBytesAreEscapedNeverWrittenRaw) {
    struct Case {
        std::string text, shown;
    };
    // The length is given for the text with a zero byte, since a plain literal would end there.
    // Well-formed UTF-8 passes unchanged, while ff and fe, which never occur in it, and a lone c3
    // without its second byte are escaped. Backslashes are doubled so that real ones differ from
    // escapes.
    for (const Case& c : std::vector<Case>{{"gr-ads-1\n", "gr-ads-1\\n"},
                                           {std::string("a\0b", 3), "a\\x00b"},
                                           {"\x1b[31mred", "\\x1b[31mred"},
                                           {"back\\slash", "back\\\\slash"},
                                           {"caf\xc3\xa9", "caf\xc3\xa9"},
                                           {"\xff\xfe", "\\xff\\xfe"},
                                           {"\xc3", "\\xc3"}}) {
        EXPECT_EQ(formatLogLine({LogLevel::Error, c.text, {}, -1}), "[error] " + c.shown);
    }
}

TEST(HeadlessRun, SaysWhatItWaitsForWhenTheConsentPopUpIsUp) {
    resetGameState();
    GameOptions o;
    o.settingsFile = fs::path(GOLDROAD_SOURCE_DIR) / "tests" / "scenarios" / "offline.toml";
    // Shared with the engine, so the lines can still be read here while it runs and after it is
    // gone.
    auto capture = std::make_shared<CaptureSink>();
    o.logSinks.push_back(capture);
    auto engine = makeGameEngine(o);
    engine->load(0);
    runHeadless(*engine, 4, false);
    std::size_t waiting = 0;
    for (auto& l : capture->lines)
        if (l.text.rfind("Waiting for a player: ", 0) == 0) {
            ++waiting;
            EXPECT_NE(l.text.find("GDPR_popup: \"Yes, personalise\" (Button_Accept), \"No, thanks\" (Button_Decline)"),
                      std::string::npos)
                << l.text;
        }
    EXPECT_EQ(waiting, 1u) << "said once while it waits";
    // The engine goes first, so the state is not reset under a game that still exists.
    engine.reset();
    resetGameState();
}

TEST(HeadlessRun, TwoRunsWithTheSameSeedAndFailingFetchesLogTheSame) {
    auto run = [] {
        resetGameState();
        GameOptions o;
        o.settingsFile = fs::path(GOLDROAD_SOURCE_DIR) / "tests" / "scenarios" / "offline.toml";
        o.seed = 12345;
        auto capture = std::make_shared<CaptureSink>();
        o.logSinks.push_back(capture);
        auto engine = makeGameEngine(o);
        engine->load(0);
        runHeadless(*engine, 3, false);
        // Destroyed before the lines are read, so that anything logged on the way down is compared
        // too.
        engine.reset();
        resetGameState();
        std::string log;
        for (auto& l : capture->lines) log += formatLogLine(l) + "\n";
        return log;
    };
    const std::string first = run();
    // The refusal says what went wrong, never how many milliseconds it took.
    EXPECT_NE(first.find("[info] https://127.0.0.1:1/ads/app.txt: Couldn't connect to server\n"), std::string::npos) << first;
    // Lines are compared with their level and any time stamp, so the game clock must agree between
    // the runs as well as the text.
    EXPECT_EQ(run(), first);
}

TEST(HeadlessRun, RealtimePacesFramesToTheWallClock) {
    TestEngine te;
    const auto begin = std::chrono::steady_clock::now();
    runHeadless(*te, 0.25, true);
    // A quarter of a second is 250 ms; 240 leaves a little slack. There is no upper limit, as a
    // busy machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(240));
    EXPECT_EQ(te->time().frameCount(), 15u);

    Settings s;
    // Eighteen frames at 60 a second are 0.3 seconds of game time.
    EXPECT_EQ(readWebClientConfig(s, true, 1.0 / 60).answerFrames, 18) << "fast headless: answers at fixed frames";
    EXPECT_EQ(readWebClientConfig(s, false, 1.0 / 60).answerFrames, 0) << "realtime and the window: as they come";
}

}  // namespace
}  // namespace gold::test
