#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/GameSetup.h"
#include "app/autoplay/Autoplay.h"
#include "app/autoplay/RunHash.h"
#include "app/monkey/Monkey.h"
#include "app/scenario/Scenario.h"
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

namespace {
// The monkey in level two: its inputs come from the seed, and the game draws from the shared
// generator the seed starts (the hero's footsteps pick their sounds). The kept line ends with
// the generator's next raw draw and the float the mapping would make of the one after, so a
// change to the seeding, to the game's draws or to the mapping moves it.
MonkeyReport monkeyRun(std::uint64_t seed) {
    TempDir data;
    GameOptions o;
    o.dataDir = data.path;
    o.settingsFile = kDir + "/fixed_outcomes.toml";
    std::ifstream in(std::string(GOLDROAD_SOURCE_DIR) + "/tests/monkey/level_two.scn");
    std::stringstream text;
    text << in.rdbuf();
    MonkeyConfig c;
    c.seed = seed;
    c.frames = 1800;
    MonkeyReport r = playMonkey(o, c, parseScenario(text.str()), "level_two.scn");
    EXPECT_TRUE(r.held) << r.failure;
    return r;
}

std::string keptMonkeyRun() {
    std::ifstream in(kDir + "/monkey.hash");
    std::string line;
    std::getline(in, line);
    return line;
}
}  // namespace

// Seeds 7 and 11 play different runs, and seed 7's ends as kept in tests/determinism/monkey.hash:
// the digest of its inputs, then its end state. After a change that moves it on purpose (the
// physics, the random mapping, the monkey), put the new line there.
TEST(Determinism, ASeededMonkeyRunEndsAsKeptAndAnotherSeedElsewhere) {
    auto line = [](const MonkeyReport& r) {
        char digest[32];
        std::snprintf(digest, sizeof digest, "%016llx ", static_cast<unsigned long long>(r.digest));
        return digest + r.endState;
    };
    const std::string seven = line(monkeyRun(7));
    EXPECT_EQ(seven, line(monkeyRun(7))) << "the same seed plays the same run";
    EXPECT_NE(seven, line(monkeyRun(11)));
    EXPECT_EQ(seven, keptMonkeyRun());
}

}  // namespace gold::test
