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

// A whole bot run in a fresh game state, as a new process would start it.
std::pair<std::string, std::string> botRun() {
    resetGameState();
    TempDir data;
    GameOptions o;
    o.dataDir = data.path;
    o.settingsFile = kDir + "/fixed_outcomes.toml";
    o.seed = 7;
    auto engine = makeGameEngine(o);
    AutoplayResult r = runAutoplay(*engine, 900);
    EXPECT_TRUE(r.arrived);
    // Five seconds into level two, so its bodies have moved and settled.
    for (int i = 0; i < 300; ++i) engine->step();
    return {runHash(*engine), runStateText(*engine)};
}

}  // namespace

// The hash kept beside this test is the one both the debug and the release build give. After a
// change that moves the run on purpose, put the new hash into tests/determinism/autoplay.hash.
TEST(Determinism, AFixedBotRunEndsInTheStateKeptInTheRepository) {
    auto [first, firstText] = botRun();
    auto [second, secondText] = botRun();
    EXPECT_EQ(firstText, secondText) << "two runs in one process differ";
    std::ifstream in(kDir + "/autoplay.hash");
    std::string kept;
    in >> kept;
    EXPECT_EQ(first, kept) << "the run ended in:\n" << firstText;
}

}  // namespace gold::test
