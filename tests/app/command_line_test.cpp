/*
 * Runs the goldroad command with different arguments and compares its exit code, standard output
 * and standard error with what a user is promised. Each run goes through goldroad(), which gives
 * back a Result; scenario and settings files are written into a TempDir first, and FakeHome
 * redirects the environment where the default data folder matters. The exit codes checked are 0
 * for success, 1 for a check that failed and 2 for bad usage or input. Messages are mostly matched
 * by fragments, so the wording around them may change.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/DataFolder.h"
#include "game/core/GameState.h"
#include "tests/support/RunGoldroad.h"
#include "tests/support/TestEngine.h"

namespace gold::test {
namespace {

namespace fs = std::filesystem;

// The unnamed stream is destroyed at the end of its statement, so the text is flushed and the file
// closed before a run opens it. A stream creates no folders: the parent must exist already.
fs::path write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
    return file;
}

// HOME and XDG_DATA_HOME point into a folder of the test's own while it runs.
struct FakeHome {
    // Destroyed only after the destructor's body has run, so HOME no longer points into this
    // folder when it goes.
    TempDir dir;
    // Read before the constructor's body overwrites the variables. getenv gives null for an unset
    // variable, which must not reach std::string, hence the test first.
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    // XDG_DATA_HOME has to go as well: a value from the surrounding environment could send the
    // data somewhere other than playerData().
    FakeHome() {
        ::setenv("HOME", dir.path.c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
    }
    ~FakeHome() {
        ::setenv("HOME", oldHome.c_str(), 1);
        // An empty saved value means the variable was unset or empty; both come back as unset.
        if (oldXdg.empty()) ::unsetenv("XDG_DATA_HOME");
        else ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    }
    // Only builds the path, so asking for it cannot create the folder whose absence a test checks.
    fs::path playerData() const { return dir.path / ".local" / "share" / "goldroad"; }
};

TEST(CommandLine, VersionAndHelpTellWhatTheyShouldAndExitZero) {
    Result v = goldroad({"--version"});
    EXPECT_EQ(v.code, 0);
    // Compared whole, so a single extra line on standard output fails here.
    EXPECT_EQ(v.out, std::string("goldroad ") + GOLDROAD_VERSION + "\n");
    Result h = goldroad({"--help"});
    EXPECT_EQ(h.code, 0);
    for (const char* shown : {"--seconds SECONDS=30 headless", "preferences, reminders, log", "--realtime", "Exit codes: 0 done;",
                              "1 a check failed: a scenario check", "level checker (goldroad check)", "monkey invariant",
                              "autoplay run that did not reach level two", "2 a usage or input error"})
        EXPECT_NE(h.out.find(shown), std::string::npos) << shown << "\n" << h.out;
    Result c = goldroad({"check", "--help"});
    EXPECT_EQ(c.code, 0);
    EXPECT_NE(c.out.find("Exit codes: 0 every scene is sound, 1 a scene has a fault, 2"), std::string::npos) << c.out;
    Result m = goldroad({"maze", "--help"});
    EXPECT_EQ(m.code, 0);
    for (const char* shown : {"sequence of 45", "0 to 44", "\"South Wall 0,1\"", "row 0, column 1"})
        EXPECT_NE(m.out.find(shown), std::string::npos) << shown << "\n" << m.out;
}

// Each case must exit with 2 and print its message exactly once on standard error.
TEST(CommandLine, UsageAndInputErrorsExitTwoWithOneClearMessage) {
    TempDir dir;
    const fs::path file = write(dir.path / "file", "x");
    const fs::path badSettings = write(dir.path / "bad.toml", "[web]\ntimeout = inf\n");
    const fs::path typoSettings = write(dir.path / "typo.toml", "[ids]\napp_ulr = \"x\"\n");
    const fs::path scn = write(dir.path / "ok.scn", "wait 1 frames\n");
    fs::create_directory(dir.path / "scenes");
    // 1e400 is well formed as a number but beyond the range of a double (about 1.8e308), and the
    // scene loader is expected to report it as invalid JSON.
    write(dir.path / "scenes" / "Broken.json", R"({"objects":[{"name":"X","position":[1e400,0,0]}]})");
    const std::string data = (dir.path / "data").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The limits are probed from just outside: 18446744073709551615 is the largest 64-bit unsigned
    // value, so the seed ending in 616 is the first that does not fit, and -1 must not wrap round
    // to the largest. nan needs a case of its own because every ordered comparison with it is
    // false.
    for (const Case& c : std::vector<Case>{
             {{"--bogus"}, "The following argument was not expected: --bogus"},
             {{"--seconds", "abc"}, "--seconds: expected a number of seconds above 0, got \"abc\""},
             {{"--seconds", "-1"}, "--seconds: expected a number of seconds above 0, got \"-1\""},
             {{"--seconds", "0"}, "--seconds: expected a number of seconds above 0, got \"0\""},
             {{"--seconds", "nan"}, "--seconds: expected a number of seconds above 0, got \"nan\""},
             {{"--seconds", "1e400"}, "--seconds: expected a number of seconds above 0, got \"1e400\""},
             {{"--seed", "-1"}, "--seed: expected a whole number from 0 to 18446744073709551615, got \"-1\""},
             {{"--seed", "18446744073709551616"}, "got \"18446744073709551616\""},
             {{"--scenario", (dir.path / "none.scn").string()}, "--scenario: no such file"},
             {{"--scenario", scn.string(), "--screenshot", (dir.path / "shot.png").string()}, "--scenario runs headless"},
             {{"--scenario", scn.string(), "--window"}, "--scenario runs headless"},
             {{"--settings", badSettings.string(), "--data-dir", data}, "bad.toml:2: key web.timeout: expected a finite number"},
             // a scenario run refuses a bad settings file the same way, without aborting
             {{"--scenario", scn.string(), "--settings", badSettings.string()}, "key web.timeout"},
             {{"--settings", typoSettings.string(), "--data-dir", data}, "typo.toml:2: unknown key ids.app_ulr"},
             {{"--scene", "Openloadin", "--data-dir", data}, "--scene: no scene \"Openloadin\" in "},
             {{"--data-dir", file.string()}, "is not a folder"},
             {{"--scenes", (dir.path / "scenes").string(), "--scene", "Broken", "--data-dir", data}, "Broken.json: not valid JSON"},
             {{"--scenario", scn.string(), "--data-dir", file.string()}, "is not a folder"},
             {{"maze", "--rows", "2", "--columns", "2", "--position", "2147483647"}, "--position must be from 0 to 44"}}) {
        std::string line;
        for (auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        Result r = goldroad(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The first and the last place found are the same only when the message occurs once; the
        // line before has ruled out that it is missing altogether.
        EXPECT_EQ(r.err.find(c.message), r.err.rfind(c.message)) << "told once: " << r.err;
    }
    Result typo = goldroad({"--scene", "Openloadin", "--data-dir", data});
    // The list grows with the game's scenes; what matters is that it is there and names the near miss.
    EXPECT_NE(typo.err.find("no scene \"Openloadin\""), std::string::npos) << typo.err;
    EXPECT_NE(typo.err.find("the scenes there are: "), std::string::npos) << typo.err;
    // The quoted typo lacks the final g, so only the list of scenes can satisfy this search.
    EXPECT_NE(typo.err.find("Openloading"), std::string::npos) << typo.err;
}

TEST(CommandLine, ScenarioRunsUseAFreshFolderAndNeverThePlayersData) {
    FakeHome home;
    TempDir dir;
    // Stores npa in the run's preferences, the trace that the later run of first.scn must not
    // find.
    const fs::path scn = write(dir.path / "consent.scn", "pref set npa 1\nwait 2 frames\nexpect pref npa 1\n");
    for (int run = 0; run < 2; ++run) {
        Result r = goldroad({"--headless", "--scenario", scn.string(), "--settings", offline()});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("scenario passed"), std::string::npos);
    }
    // Neither run was given --data-dir, so a fallback to the default folder would show up here,
    // under the fake home.
    EXPECT_FALSE(fs::exists(home.playerData())) << "the player's own data folder is never touched";
    // The expectation comes before the set: it holds only if nothing of the two runs above, which
    // stored npa 1, is left in this run's folder.
    const fs::path first = write(dir.path / "first.scn", "expect pref npa absent\npref set npa 0\n");
    EXPECT_EQ(goldroad({"--scenario", first.string(), "--settings", offline()}).code, 0) << "each run starts afresh";

    // --data-dir keeps its meaning: that folder, kept.
    const fs::path mine = dir.path / "mine";
    EXPECT_EQ(goldroad({"--scenario", scn.string(), "--settings", offline(), "--data-dir", mine.string()}).code, 0);
    EXPECT_TRUE(fs::exists(mine / "prefs.json"));
    // Only the first line is read: the version and both paths must stand on the line that opens
    // the log.
    std::ifstream log(mine / "goldroad.log");
    std::string firstLine;
    std::getline(log, firstLine);
    // The pieces are joined by the compiler, which works only while GOLDROAD_VERSION is a string
    // literal.
    EXPECT_NE(firstLine.find("Gold Road " GOLDROAD_VERSION " started"), std::string::npos) << firstLine;
    EXPECT_NE(firstLine.find("data folder " + mine.string()), std::string::npos) << firstLine;
    EXPECT_NE(firstLine.find("log file " + (mine / "goldroad.log").string()), std::string::npos) << firstLine;
}

TEST(CommandLine, AFailedCheckExitsOneAndKeepsTheFolderToLookAt) {
    TempDir dir;
    const fs::path scn = write(dir.path / "fail.scn", "wait 1 frames\nexpect scene Nowhere\n");
    // Without --data-dir the run picks its own folder, and a failure must keep it and say where it
    // is.
    Result r = goldroad({"--scenario", scn.string(), "--settings", offline()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("fail.scn:2: expect scene Nowhere"), std::string::npos) << r.err;
    auto kept = r.err.find("scenario data folder kept: ");
    // Stops the test here, since the offsets below mean nothing when the text was not found.
    ASSERT_NE(kept, std::string::npos) << r.err;
    // 27 is the length of "scenario data folder kept: ", and the path runs to the end of that
    // line. With kept at 100 and the newline at 160, it starts at 127 and is 33 characters long.
    // Changing the message means changing both 27s.
    fs::path folder = r.err.substr(kept + 27, r.err.find('\n', kept) - kept - 27);
    EXPECT_TRUE(fs::exists(folder / "goldroad.log")) << folder;
    fs::remove_all(folder);
}

TEST(CommandLine, APreferenceKeyThatIsNotUtf8FailsItsStepWithFileAndLine) {
    TempDir dir;
    // The byte e9 opens a three-byte sequence in UTF-8, but a space follows it, so the key is
    // malformed.
    const fs::path scn = write(dir.path / "key.scn", "wait 1 frames\npref set caf\xe9 1\n");
    Result r = goldroad({"--scenario", scn.string(), "--settings", offline(), "--data-dir", (dir.path / "data").string()});
    EXPECT_EQ(r.code, 1) << r.err;
    // The fragment stops before the bad byte, leaving open how the message shows it.
    EXPECT_NE(r.err.find("key.scn:2: pref set caf"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("is not UTF-8 text"), std::string::npos) << r.err;
}

TEST(CommandLine, WithoutHomeTheDataGoesUnderTheTemporaryFolder) {
    // Its constructor has already unset XDG_DATA_HOME, so removing HOME leaves neither; its
    // destructor puts both back for the tests that follow.
    FakeHome home;
    ::unsetenv("HOME");
    DataDirChoice c = chooseDataDir();
    // Only the parent is compared, so the folder's own name stays free.
    EXPECT_EQ(c.dir.parent_path(), fs::temp_directory_path());
    EXPECT_NE(c.note.find("neither XDG_DATA_HOME nor HOME is set"), std::string::npos);
    ::setenv("XDG_DATA_HOME", home.dir.path.c_str(), 1);
    EXPECT_EQ(chooseDataDir().dir, home.dir.path / "goldroad");
    EXPECT_EQ(chooseDataDir().note, "");
}

TEST(CommandLine, ASecondCopyOnTheSameFolderRunsWithoutSaving) {
    TempDir dir;
    // Must stay alive to the end of the test: while it holds the folder, the run below is the
    // second user.
    auto held = DataFolder::open(dir.path);
    Result r = goldroad({"--headless", "--seconds", "0.1", "--settings", offline(), "--data-dir", dir.path.string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find("uses the data folder " + dir.path.string() + "; this run reads the saved preferences but saves nothing"),
              std::string::npos)
        << r.err;
    // Neither file may appear, so the run must not even start a log in a folder that another copy
    // holds.
    EXPECT_FALSE(fs::exists(dir.path / "prefs.json"));
    EXPECT_FALSE(fs::exists(dir.path / "goldroad.log"));
}

// The bot's own lines on the console, the game's log in its file; --verbose shows both.
TEST(CommandLine, AnAutoplayRunShowsTheBotsLinesAndKeepsTheGamesLogInItsFile) {
    TempDir dir;
    for (bool verbose : {false, true}) {
        std::vector<std::string> args{"--headless", "--autoplay", "--seconds", "1", "--settings", offline(),
                                      "--data-dir", dir.path.string()};
        if (verbose) args.push_back("--verbose");
        Result r = goldroad(args);
        EXPECT_EQ(r.code, 1);  // a second does not reach level two
        EXPECT_NE(r.out.find("Autoplay: now in Openloading"), std::string::npos) << r.out;
        // Comparing "was it found" with verbose covers both passes: the line must be there with
        // the flag and must be missing without it.
        EXPECT_EQ(r.out.find("Scene loaded: Openloading") != std::string::npos, verbose) << r.out;
        EXPECT_EQ(r.out.find("The game's whole log is in " + (dir.path / "goldroad.log").string()) != std::string::npos, !verbose)
            << r.out;
        std::ifstream log(dir.path / "goldroad.log");
        // The extra parentheses around the first argument keep this from being read as the
        // declaration of a function.
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("Scene loaded: Openloading"), std::string::npos);
        EXPECT_NE(text.find("Autoplay: now in Openloading"), std::string::npos);
    }
}

}  // namespace
}  // namespace gold::test
