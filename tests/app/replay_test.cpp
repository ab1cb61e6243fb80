// Replays through the command line: a recorded bot run plays back to its state; a file of an
// older format, a damaged one or one played differently is told apart.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/replay/ReplayFile.h"
#include "tests/support/RunGoldroad.h"
#include "tests/support/TestEngine.h"

namespace gold::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, which the JSON parser then refuses.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Replay, ARecordedBotRunPlaysBackToItsStateAndAStrangeFileIsRefused) {
    TempDir dir;
    const fs::path file = dir.path / "bot.replay";
    // Fifteen seconds at 60 frames a second give the 900 frames that the file and the replay are
    // checked for.
    Result rec = goldroad({"--headless", "--autoplay", "--seconds", "15", "--seed", "7", "--settings", offline(),
                           "--data-dir", (dir.path / "data").string(), "--record", file.string()});
    ASSERT_EQ(rec.code, 1) << rec.err;  // fifteen seconds do not reach level two
    const std::string text = read(file);
    nlohmann::json j = nlohmann::json::parse(text);
    EXPECT_EQ(j["formatVersion"], kReplayFormat);
    EXPECT_EQ(j["gameVersion"], GOLDROAD_VERSION);
    EXPECT_EQ(j["seed"], 7);
    EXPECT_EQ(j["frames"].size(), 900u);

    // Only the file is passed: the seed and the bot's inputs have to come out of the recording.
    Result play = goldroad({"--replay", file.string()});
    EXPECT_EQ(play.code, 0) << play.out << play.err;
    EXPECT_NE(play.out.find("900 frames, ended as recorded (state " + j["endHash"].get<std::string>() + ")"),
              std::string::npos) << play.out;

    // Writes a changed recording under its own name and replays it. The name matters because the
    // refusals quote it, and the stream is closed before goldroad opens the file.
    auto variant = [&](const std::string& name, const std::string& body) {
        const fs::path f = dir.path / name;
        std::ofstream(f, std::ios::binary) << body;
        return goldroad({"--replay", f.string()});
    };
    // The joystick held another way: the run ends elsewhere, and says so.
    nlohmann::json bent = j;
    // An entry is an array with the kind of input at index 2 and its values at index 4. Every hold
    // now pushes fully along the first axis, while the recorded endHash stays, so the two must
    // disagree.
    for (auto& e : bent["entries"])
        if (e[2] == "hold") e[4]["deflection"] = {1.0, 0.0};
    Result differs = variant("bent.replay", bent.dump());
    EXPECT_EQ(differs.code, 1);
    EXPECT_NE(differs.out.find("ended differently: state "), std::string::npos) << differs.out;

    // Each variant starts from the untouched recording, so just one thing is wrong in it and the
    // message can be tied to that.
    nlohmann::json old = j;
    old["formatVersion"] = 0;
    Result refused = variant("old.replay", old.dump());
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.err.find("old.replay is of format 0 (recorded by Gold Road " GOLDROAD_VERSION
                               "); this game, Gold Road " GOLDROAD_VERSION ", plays format 1 only"),
              std::string::npos) << refused.err;

    // The format is still the right one here, so the refusal has to come from comparing game
    // versions.
    nlohmann::json other = j;
    other["gameVersion"] = "0.0.9";
    Result otherGame = variant("other.replay", other.dump());
    EXPECT_EQ(otherGame.code, 2);
    EXPECT_NE(otherGame.err.find("was recorded by Gold Road 0.0.9; this game is Gold Road"), std::string::npos) << otherGame.err;

    // Half the text leaves the outermost object unclosed, as a write that was cut short would.
    Result cut = variant("cut.replay", text.substr(0, text.size() / 2));
    EXPECT_EQ(cut.code, 2);
    EXPECT_NE(cut.err.find("cut.replay is damaged"), std::string::npos) << cut.err;

    nlohmann::json broken = j;
    // Still valid JSON, so parsing succeeds and the check of the frame values has to catch it.
    broken["frames"][3] = -1;
    Result badFrame = variant("frame.replay", broken.dump());
    EXPECT_EQ(badFrame.code, 2);
    EXPECT_NE(badFrame.err.find("frame.replay is damaged: a frame of -1"), std::string::npos) << badFrame.err;
}

}  // namespace
}  // namespace gold::test
