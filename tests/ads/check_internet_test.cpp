/*
 * Checks the game's connection test and its fetch of ad identifiers against a web server on the
 * loopback interface, so that a test can choose what comes back. A test sets bodies by path,
 * start() boots an engine whose settings point at those paths and runs the scene's pending starts,
 * and the test then steps the engine until the answers are in. Results are read from the shared
 * statics, the log, the widgets and the time scale. Tests that boot several engines reset the game
 * state in between.
 */
#include <gtest/gtest.h>

#include "engine/services/CurlWebClient.h"
#include "game/ads/AdsData.h"
#include "game/ads/CheckInternet.h"
#include "game/core/GameState.h"
#include "platform/Time.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "tests/services/LoopbackServer.h"
#include "tests/services/ServicesEngine.h"

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
namespace gold::test {
namespace {

// The button reaches CheckConnection through the scene's own wiring, so a press in a test takes
// the same route as a player's retry.
const char* kScene = R"({"objects": [
  {"name": "internetMsg", "components": [{"type": "PictureWidget"}]},
  {"name": "internetOk", "components": [{"type": "PictureWidget"}]},
  {"name": "Button_Check", "components": [{"type": "Button", "target": "Checker", "script": "CheckInternet",
                                            "operation": "CheckConnection"}]},
  {"name": "Checker", "components": [{"type": "CheckInternet"}]}
]})";

// Values are pasted between quotes without escaping, so they must hold no quote or backslash.
std::string settingsFor(const std::string& app, const std::string& interstitial, const std::string& rewarded,
                        const std::string& reachability = "lan") {
    return "[ids]\napp_url = \"" + app + "\"\ninterstitial_url = \"" + interstitial + "\"\nrewarded_url = \"" + rewarded +
           "\"\n[device]\nreachability = \"" + reachability + "\"\n";
}

// Members are destroyed in reverse order, so the engine goes before the server its requests talk
// to.
struct CheckInternetTest : ::testing::Test {
    LoopbackServer server;
    std::unique_ptr<ServicesEngine> e;

    void start(const std::string& settings) {
        // The right-hand side is built before the old engine is destroyed. Tests that start
        // repeatedly therefore call e.reset() first, or two engines would overlap.
        e = std::make_unique<ServicesEngine>(settings);
        (*e)->loadFromText(kScene, "Check.json", "Check");
        (*e)->runPendingStarts();
    }
    AdsDataStatics& ids() { return statics<AdsDataStatics>(); }
    bool shown(const char* name) { return world::findAny(name)->get<PictureWidget>()->enabled(); }
    bool buttonShown() { return world::findAny("Button_Check")->activeFlag(); }
};

TEST_F(CheckInternetTest, StoresEachBodyAsItArrived) {
    server.set("/app.txt", {200, "gr-ads-000~111"});
    server.set("/inter.txt", {200, "gr-ads-000/222\n"});
    server.set("/rewarded.txt", {200, " gr-ads-000/333\r\n"});
    start(settingsFor(server.url("/app.txt"), server.url("/inter.txt"), server.url("/rewarded.txt")));
    // Four requests go out for three addresses, and the wait covers all four fields because one
    // being filled says nothing about the others.
    ASSERT_TRUE(e->stepUntil([&] { return !ids().idApp.empty() && !ids().idInterstitial.empty() && !ids().idRewardv.empty() &&
                                          !ids().idRewardvgift.empty(); }));
    EXPECT_EQ(ids().idApp, "gr-ads-000~111");
    EXPECT_EQ(ids().idInterstitial, "gr-ads-000/222\n");
    EXPECT_EQ(ids().idRewardv, " gr-ads-000/333\r\n");
    EXPECT_EQ(ids().idRewardvgift, ids().idRewardv);
    // The gift field comes from a second request to the rewarded address, not from a copy of the
    // first answer.
    EXPECT_EQ(server.hits("/rewarded.txt"), 2);
    EXPECT_TRUE(e->logged("gr-ads-000/222\n"));
    EXPECT_EQ(e->count(" gr-ads-000/333\r\n"), 2u);
}

TEST_F(CheckInternetTest, AFailedFetchKeepsTheIdentifierAndLogsWhy) {
    server.set("/app.txt", {200, "app"});
    server.set("/rewarded.txt", {200, "rewarded"});
    start(settingsFor(server.url("/app.txt"), server.url("/missing.txt"), server.url("/rewarded.txt")));
    // A value set by hand tells a field left alone from one that was cleared. It goes in before
    // the first step so that a wrongly stored answer would overwrite it.
    ids().idInterstitial = "kept";  // from an earlier fetch
    // Every fetch has ended, the failed one too.
    ASSERT_TRUE(e->stepUntil([&] {
        return e->logged("HTTP/1.1 404 Not Found") && !ids().idRewardvgift.empty() &&
               (*e)->module<CurlWebClient>()->inFlight() == 0;
    }));
    EXPECT_EQ(ids().idInterstitial, "kept");
    EXPECT_EQ(ids().idApp, "app");
    EXPECT_EQ(ids().idRewardv, "rewarded");
}

TEST_F(CheckInternetTest, OnlyAShortLineOfPrintableTextIsAnIdentifier) {
    // The first body needs its explicit length, as the literal would otherwise end at the NUL
    // after two characters. The 257 characters are one over the limit, and the blank bodies show
    // that a line break or spaces alone do not count as text.
    for (const std::string& body : std::vector<std::string>{
             std::string("gr\0ads", 6), "\x89PNG\r\n", "<html><body>Sign in to the hotel network</body></html>",
             "line one\nline two\n", "", "\n", std::string(257, 'x'), "caf\xc3\xa9", "   ", "  \r\n"}) {
        e.reset();
        // The wait below takes a filled idRewardvgift as a sign of this round's answer, so the
        // previous round's value must be gone.
        resetGameState();
        server.set("/app.txt", {200, body});
        server.set("/ok.txt", {200, "ok\r\n"});
        start(settingsFor(server.url("/app.txt"), server.url("/ok.txt"), server.url("/ok.txt")));
        ids().idApp = "kept";
        ASSERT_TRUE(e->stepUntil([&] { return !ids().idRewardvgift.empty() && (*e)->module<CurlWebClient>()->inFlight() == 0; }));
        EXPECT_EQ(ids().idApp, "kept") << body;
        EXPECT_EQ(ids().idInterstitial, "ok\r\n") << "a trailing line break is part of an identifier";
        // The refusal must be logged as an error; just the fixed part of the message is matched.
        bool refused = false;
        for (auto& l : e->capture->lines)
            refused = refused || (l.level == LogLevel::Error && l.text.find("is not taken as an identifier") != std::string::npos);
        EXPECT_TRUE(refused) << body;
    }
}

TEST_F(CheckInternetTest, AnIdentifierOfTheLongestLengthIsTaken) {
    // With its line break this body has 257 characters and is still taken, while 257 without one
    // are refused above: the break does not count towards the limit.
    const std::string longest(256, 'x');
    server.set("/app.txt", {200, longest + "\n"});
    server.set("/ok.txt", {200, "ok"});
    start(settingsFor(server.url("/app.txt"), server.url("/ok.txt"), server.url("/ok.txt")));
    ASSERT_TRUE(e->stepUntil([&] { return !ids().idRewardvgift.empty() && (*e)->module<CurlWebClient>()->inFlight() == 0; }));
    EXPECT_EQ(ids().idApp, longest + "\n");
}

TEST_F(CheckInternetTest, HeadlessRunsRepeatLineForLineWithTheNetwork) {
    server.set("/app.txt", {200, "app", "", 120});
    server.set("/inter.txt", {200, "inter"});
    server.set("/rewarded.txt", {404, "", "", 40});
    // The server outlives the runs, so its addresses stay the same and log lines that carry them
    // can match. Timestamps are part of the compared text, so an answer landing one frame later
    // fails the test.
    auto run = [&] {
        e.reset();
        resetGameState();
        start(settingsFor(server.url("/app.txt"), server.url("/inter.txt"), server.url("/rewarded.txt")));
        e->frames(40);
        std::string log;
        for (auto& l : e->capture->lines) log += formatLogLine(l) + "\n";
        return log;
    };
    const std::string first = run();
    EXPECT_NE(first.find("0.300 [info] app\n"), std::string::npos) << "each answer lands 0.3 s after its request:\n" << first;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run(), first);
}

TEST_F(CheckInternetTest, ARefusedConnectionLeavesEverythingEmpty) {
    std::string closed = "http://127.0.0.1:" + std::to_string(closedLoopbackPort());
    start(settingsFor(closed + "/a", closed + "/i", closed + "/r"));
    std::size_t errors = 0;
    ASSERT_TRUE(e->stepUntil([&] {
        // The condition is evaluated again after further steps and recounts the whole log, so the
        // sum has to start from zero or old lines would be added repeatedly.
        errors = 0;
        for (auto& l : e->capture->lines)
            for (const char* path : {"/a", "/i", "/r"}) errors += l.text == closed + path + ": Couldn't connect to server";
        // One error each for /a and /i and two for /r, which is asked for twice.
        return errors == 4;
    }));
    EXPECT_EQ(ids().idApp, "");
    EXPECT_EQ(ids().idInterstitial, "");
    EXPECT_EQ(ids().idRewardv, "");
    EXPECT_EQ(ids().idRewardvgift, "");
}

TEST_F(CheckInternetTest, OnlineFromTheStartNothingShows) {
    server.set("/id", {200, "x"});
    start(settingsFor(server.url("/id"), server.url("/id"), server.url("/id")));
    e->seconds(3);
    EXPECT_FALSE(shown("internetMsg"));
    EXPECT_FALSE(shown("internetOk"));
    EXPECT_FALSE(buttonShown());
    // cnx does not mean "online": it stays false here and turns true when a retry succeeds after
    // an offline start.
    EXPECT_FALSE(statics<CheckInternetStatics>().cnx);
    EXPECT_EQ(gameTime().timeScale(), 1.0f);
}

TEST_F(CheckInternetTest, OfflineStopsTheClockUntilARetrySucceeds) {
    server.set("/id", {200, "id-1"});
    start(settingsFor(server.url("/id"), server.url("/id"), server.url("/id"), "none"));
    // The offline setting changes what the device reports, not the loopback traffic, so the four
    // requests still arrive. Letting them finish keeps them out of the second round counted below.
    ASSERT_TRUE(e->stepUntil([&] { return server.hits("/id") == 4 && (*e)->module<CurlWebClient>()->inFlight() == 0; }));
    auto& net = statics<CheckInternetStatics>();
    EXPECT_TRUE(shown("internetMsg"));
    EXPECT_FALSE(shown("internetOk"));
    EXPECT_TRUE(buttonShown());
    EXPECT_FALSE(net.cnx);
    EXPECT_EQ(gameTime().timeScale(), 0.0f);

    // Still offline: a retry changes nothing.
    ASSERT_TRUE(world::find("Button_Check")->get<Button>()->press());
    e->frames(1);
    EXPECT_TRUE(shown("internetMsg"));
    EXPECT_TRUE(buttonShown());
    EXPECT_EQ(gameTime().timeScale(), 0.0f);

    // Back online: the banner waits for the player's retry.
    e->services().setReachability(Reachability::ViaCarrierData);
    e->seconds(1);
    EXPECT_TRUE(shown("internetMsg"));
    EXPECT_EQ(gameTime().timeScale(), 0.0f);

    ASSERT_TRUE(world::find("Button_Check")->get<Button>()->press());
    // No frame is stepped after the press: the retry changes the pictures, the button and the
    // clock within the call.
    EXPECT_FALSE(shown("internetMsg"));
    EXPECT_TRUE(shown("internetOk"));
    EXPECT_FALSE(buttonShown());
    EXPECT_TRUE(net.cnx);
    EXPECT_EQ(gameTime().timeScale(), 1.0f);

    // The online picture stays 2 s, then the identifiers are fetched again.
    e->frames(119);
    // At 60 frames a second, 119 frames are about 1.98 s, just short of the 2 s; the two frames
    // below pass it.
    EXPECT_TRUE(shown("internetOk"));
    EXPECT_EQ((*e)->module<CurlWebClient>()->inFlight(), 0u);
    // The body changes before the second round starts, so finding id-2 proves a new fetch and not
    // a leftover value.
    server.set("/id", {200, "id-2"});
    e->frames(2);
    EXPECT_FALSE(shown("internetOk"));
    // Four requests from the start plus four from the repeat make eight.
    ASSERT_TRUE(e->stepUntil([&] { return server.hits("/id") == 8 && (*e)->module<CurlWebClient>()->inFlight() == 0; }));
    EXPECT_EQ(statics<AdsDataStatics>().idApp, "id-2");
    EXPECT_EQ(statics<AdsDataStatics>().idRewardvgift, "id-2");
}

}  // namespace
}  // namespace gold::test
#endif
