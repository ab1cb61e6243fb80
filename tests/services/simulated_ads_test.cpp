/*
 * Drives the simulated primary and fallback ad networks frame by frame and checks which events
 * come, in what order and when. Tests load or show an ad, step a counted number of frames, then
 * compare what the handlers recorded. Since time is counted in frames of 1/60 second, delays from
 * the settings can be checked without real waiting.
 */
#include <gtest/gtest.h>

#include "platform/World.h"
#include "tests/services/ServicesEngine.h"

namespace gold::test {
namespace {

// Holds the engine and a scene with objects A and B, which serve as owners of event handlers. A
// test that needs its own settings calls make() again, which replaces the engine from SetUp.
struct SimulatedAdsTest : ::testing::Test {
    std::unique_ptr<ServicesEngine> e;
    void make(const std::string& settings = {}) {
        // The old engine must go before the new one is built. Its destructor resets the game
        // state, and a plain assignment would run that after the new engine had set itself up.
        e.reset();
        e = std::make_unique<ServicesEngine>(settings);
        (*e)->loadFromText(R"({"objects": [{"name": "A"}, {"name": "B"}]})", "Owners.json", "Owners");
    }
    void SetUp() override { make(); }
    ObjectRef owner(const char* name) { return world::find(name); }
};

TEST_F(SimulatedAdsTest, EventsComeBetweenFramesToHandlersStillThere) {
    auto ad = e->services().primary().createInterstitial("unit");
    std::vector<std::string> heard;
    ad->onAdLoaded.subscribe(owner("A"), [&](const AdEventArgs&) { heard.push_back("A"); });
    AdSubscription b = ad->onAdLoaded.subscribe(owner("B"), [&](const AdEventArgs&) { heard.push_back("B"); });
    ad->onAdLoaded.subscribe({}, [&](const AdEventArgs&) { heard.push_back("no owner"); });
    ad->loadAd(AdRequest{});
    // The default load takes 0.5 seconds, or 30 frames: nothing may be heard after 29, and the
    // next frame brings the event.
    e->frames(29);
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_TRUE(heard.empty());
    e->frames(1);
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_EQ(heard, (std::vector<std::string>{"A", "B", "no owner"}));

    // Raised now, delivered at the next frame: by then B has unsubscribed and A's object is gone.
    heard.clear();
    ad->show();
    EXPECT_FALSE(ad->isLoaded());  // an interstitial shows once
    ad->onAdOpening.subscribe(owner("A"), [&](const AdEventArgs&) { heard.push_back("late"); });
    ad->onAdLoaded.raise();
    // Both changes come after the raise and before the frame that delivers it, so the handlers are
    // judged at delivery. B was removed by its subscription and A lost its owner, which leaves the
    // handler without an owner.
    ad->onAdLoaded.unsubscribe(b);
    world::destroyNow(*world::find("A").get());
    e->frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"no owner"}));
    EXPECT_EQ(ad->onAdLoaded.handlerCount(), 1u);
}

TEST_F(SimulatedAdsTest, FillFollowsTheIdentifier) {
    // A load delay of 0.1 seconds is 6 frames, and the 12 frames stepped below are enough for each
    // of the three outcomes.
    make("[ads.sim]\nfill = true\nno_fill_ids = [\"dry\"]\nload_delay = 0.1\n");
    auto& net = e->services().primary();
    std::map<std::string, std::string> outcome;
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    for (std::string id : {"wet", "dry", ""}) {
        auto ad = net.createInterstitial(id);
        // The identifier is captured by value because the events come after this loop, when the
        // loop variable is gone.
        ad->onAdLoaded.subscribe({}, [&outcome, id](const AdEventArgs&) { outcome[id] = "loaded"; });
        ad->onAdFailedToLoad.subscribe({}, [&outcome, id](const AdEventArgs& a) { outcome[id] = a.message; });
        ad->loadAd(AdRequest{});
        ads.push_back(ad);
    }
    e->seconds(0.2);
    EXPECT_EQ(outcome["wet"], "loaded");
    EXPECT_EQ(outcome["dry"], "No fill");
    EXPECT_EQ(outcome[""], "Ad unit id is empty");
}

TEST_F(SimulatedAdsTest, AManualViewerClosesWhenTold) {
    make("[ads.sim]\nviewer = \"manual\"\n");
    auto& net = e->services().primary();
    RewardedVideoAd& video = net.rewardedVideo();
    std::vector<std::string> heard;
    video.onAdRewarded.subscribe({}, [&](const AdEventArgs&) { heard.push_back("rewarded"); });
    video.onAdClosed.subscribe({}, [&](const AdEventArgs&) { heard.push_back("closed"); });
    video.loadAd(AdRequestBuilder().setNonPersonalized(true).build(), "r");
    // 36 frames, a little past the 30 that a load takes by default.
    e->seconds(0.6);
    video.show();
    // 1800 frames pass without a close, so a manual viewer has no time limit within this span.
    e->seconds(30);
    EXPECT_TRUE(heard.empty());
    // Closing with true counts as watched, so the reward comes, and it comes before the closed
    // event.
    ASSERT_TRUE(net.closeShown(true));
    e->frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"rewarded", "closed"}));
    // The ad has left the screen, so there is nothing to close the second time.
    EXPECT_FALSE(net.closeShown(true));
    ASSERT_EQ(net.requests().size(), 1u);
    EXPECT_TRUE(net.requests()[0].nonPersonalized);
}

// Writes each listener call as a line of text, so one comparison covers the kinds of events, their
// arguments and their order.
struct Recorder : FallbackAdsListener {
    std::vector<std::string> heard;
    void OnFallbackAdsReady(const std::string& p) override { heard.push_back("ready " + p); }
    void OnFallbackAdsDidError(const std::string& m) override { heard.push_back("error " + m); }
    void OnFallbackAdsDidStart(const std::string& p) override { heard.push_back("start " + p); }
    void OnFallbackAdsDidFinish(const std::string& p, FallbackShowResult r) override {
        heard.push_back("finish " + p + " " + toString(r));
    }
};

TEST_F(SimulatedAdsTest, FallbackInitialisesThenFillsItsPlacements) {
    make("[ads.fallback_sim]\ninit_delay = 1.0\nready_delay = 0.5\nresult = \"failed\"\nplacements = [\"video\"]\n");
    auto& net = e->services().fallback();
    Recorder r;
    net.addListener(owner("A"), &r);
    net.initialize("4455661", false);
    // 72 frames: past the init delay of 1.0 seconds but short of 1.5, when the placement fills.
    // The 30 frames stepped next reach 1.7 seconds.
    e->seconds(1.2);
    EXPECT_TRUE(net.isInitialized());
    EXPECT_FALSE(net.isReady());
    e->seconds(0.5);
    EXPECT_TRUE(net.isReady());
    EXPECT_TRUE(net.isReady("video"));
    EXPECT_FALSE(net.isReady("rewardedVideo"));
    // Asking for a placement that isn't ready gives an error and leaves the video unspent, so the
    // show() without a name can still start it.
    net.show("rewardedVideo");
    net.show();
    EXPECT_FALSE(net.isReady());
    e->seconds(2.1);
    EXPECT_EQ(r.heard, (std::vector<std::string>{"ready video", "error Placement \"rewardedVideo\" is not ready",
                                                 "start video", "finish video failed"}));
    // The network was given a pointer to a local object, so it is taken back before the recorder
    // goes. The count of 4 below shows that the refill reached no listener.
    net.removeListener(&r);
    e->seconds(1);
    EXPECT_TRUE(net.isReady());  // filled again, and nobody told
    EXPECT_EQ(r.heard.size(), 4u);
}

TEST_F(SimulatedAdsTest, BadSimulationSettingsKeepTheDefaultAndSaySo) {
    make("[ads.sim]\nviewer = \"sometimes\"\n[ads.fallback_sim]\nresult = \"maybe\"\n[device]\nreachability = \"wifi\"\n");
    // Each of the three bad words leaves its setting at the default, and the log names the full
    // key, the bad word and the accepted ones.
    EXPECT_EQ(e->services().primary().config().viewer, AdViewerEnd::WatchedToEnd);
    EXPECT_EQ(e->services().fallback().config().result, FallbackShowResult::Finished);
    EXPECT_FALSE(e->services().config().forcedReachability.has_value());
    EXPECT_TRUE(e->logged("settings key ads.sim.viewer: viewer \"sometimes\": expected watched, closed or manual; keeping the default"));
    EXPECT_TRUE(e->logged("settings key ads.fallback_sim.result: result \"maybe\": expected finished, skipped or failed; keeping the default"));
    EXPECT_TRUE(e->logged("settings key device.reachability: reachability \"wifi\": expected none, carrier, lan or auto; keeping the default"));
}

}  // namespace
}  // namespace gold::test
