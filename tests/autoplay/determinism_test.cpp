#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/GameSetup.h"
#include "app/autoplay/Autoplay.h"
#include "app/autoplay/RunHash.h"
#include "engine/Engine.h"
#include "game/core/Statics.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

namespace {

const std::string kDir = std::string(GOLDROAD_SOURCE_DIR) + "/tests/determinism";

// A whole bot run in a fresh game state, as a new process would start it, its physics steps
// shared by `threads` threads.
std::pair<std::string, std::string> botRun(int threads) {
    resetGameState();
    TempDir data;
    std::string settings;
    {
        std::ifstream in(kDir + "/fixed_outcomes.toml");
        std::stringstream text;
        text << in.rdbuf();
        settings = text.str() + "\n[engine.physics]\nthreads = " + std::to_string(threads) + "\n";
    }
    const std::filesystem::path file = data.path / "settings.toml";
    std::ofstream(file) << settings;
    GameOptions o;
    o.dataDir = data.path;
    o.settingsFile = file;
    o.seed = 7;
    auto engine = makeGameEngine(o);
    AutoplayResult r = runAutoplay(*engine, 900);
    EXPECT_TRUE(r.arrived);
    // Five seconds into level two, so its bodies have moved and settled.
    for (int i = 0; i < 300; ++i) engine->step();
    return {runHash(*engine), runStateText(*engine)};
}

}  // namespace

std::string keptHash() {
    std::ifstream in(kDir + "/autoplay.hash");
    std::string kept;
    in >> kept;
    return kept;
}

// The hash kept beside this test is the one both the debug and the release build give, at any
// thread count. After a change that moves the run on purpose, put the new hash into
// tests/determinism/autoplay.hash.
TEST(Determinism, AFixedBotRunEndsInTheStateKeptInTheRepository) {
    auto [first, firstText] = botRun(4);
    auto [second, secondText] = botRun(1);
    EXPECT_EQ(firstText, secondText) << "runs on four threads and on one differ";
    EXPECT_EQ(first, keptHash()) << "the run ended in:\n" << firstText;
}

TEST(Determinism, TwoThreadsEndInTheKeptStateToo) {
    auto [hash, text] = botRun(2);
    EXPECT_EQ(hash, keptHash()) << "the run ended in:\n" << text;
}

}  // namespace gold::test
