// goldroad --monkey through the whole command line: its flag checks, the exit codes, the data
// folder, and the message that plays a broken run again.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "game/core/GameState.h"
#include "tests/support/RunGoldroad.h"
#include "tests/support/TestEngine.h"

namespace gold::test {

namespace fs = std::filesystem;

TEST(MonkeyCommand, BadValuesAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // nan is tried beside 0 because a plain "not above 0" test written as value <= 0 would let it
    // through. A valid --monkey value goes with the last two cases, so the fault lies in the other
    // flag.
    for (const Case& c : std::vector<Case>{
             {{"--monkey", "0"}, "--monkey: expected a number of seconds above 0, got \"0\""},
             {{"--monkey", "nan"}, "--monkey: expected a number of seconds above 0, got \"nan\""},
             {{"--monkey", "1", "--window"}, "--monkey plays headless"},
             {{"--monkey", "1", "--seed", "-3"}, "--seed: expected a whole number"},
         }) {
        SCOPED_TRACE(c.args[1]);
        Result r = goldroad(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// A run that holds says so and leaves nothing behind; the same command plays the same run.
TEST(MonkeyCommand, AHeldRunExitsZeroAndRepeats) {
    // Twenty seconds at 60 frames a second make the 1200 frames expected below.
    const std::vector<std::string> args{"--headless", "--monkey", "20", "--seed", "8", "--settings", offline()};
    // The two are initialised from left to right, so the first run has ended before the second
    // starts.
    Result a = goldroad(args), b = goldroad(args);
    EXPECT_EQ(a.code, 0) << a.err;
    EXPECT_NE(a.out.find("monkey: seed 8, 1200 frames"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("every invariant held"), std::string::npos) << a.out;
    // Equal to the byte, so the output may hold nothing that differs between runs, such as a time
    // taken or a random folder name.
    EXPECT_EQ(a.out, b.out);
    // A broken run reports its folder with the word "kept"; a run that held must not.
    EXPECT_EQ(a.err.find("kept"), std::string::npos) << a.err;
}

TEST(MonkeyCommand, ABrokenRunExitsOneWithTheWayToReplayItAndKeepsTheLog) {
    TempDir dir;
    const fs::path prelude = dir.path / "lives.scn";
    // Seven lives lie outside 0 to 3 before the first random input, which is why the break is
    // expected at frame 0.
    std::ofstream(prelude) << "set state StartLevel1.a 7\n";
    Result r = goldroad({"--headless", "--monkey", "5", "--seed", "4", "--scenario", prelude.string(), "--settings", offline()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("invariant \"lives 0 to 3\" broken at frame 0 (seed 4, scene Openloading): StartLevel1.a is 7"),
              std::string::npos)
        << r.err;
    // The scenario belongs in the command: it is what breaks the rule here, so the seed alone
    // would not bring the failure back.
    EXPECT_NE(r.err.find("replay: goldroad --headless --monkey 5 --seed 4 --scenario " + prelude.string()), std::string::npos)
        << r.err;
    const std::string marker = "monkey data folder kept (its goldroad.log has the game's log): ";
    auto kept = r.err.find(marker);
    ASSERT_NE(kept, std::string::npos) << r.err;
    // Takes the text from the end of the marker to the end of its line. The length comes from
    // marker itself, so rewording it needs no change here.
    fs::path folder = r.err.substr(kept + marker.size(), r.err.find('\n', kept) - kept - marker.size());
    EXPECT_TRUE(fs::exists(folder / "goldroad.log")) << folder;
    fs::remove_all(folder);
}

}  // namespace gold::test
