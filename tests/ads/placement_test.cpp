/*
 * Drives ad members through a whole engine that has a simulated primary network and a simulated
 * fallback network, then checks the log lines, requests and listener counts they leave behind. A
 * test builds an engine from settings text, loads a small scene, lets the pending starts run,
 * calls operations by name and steps time by frames or seconds. Both simulators are reached
 * through the engine, so settings go to make() before load(), and a new make() starts from new
 * ones. Ad unit ids live in shared statics that make() fills in again for each engine.
 */
#include <gtest/gtest.h>

#include "game/ads/AdsData.h"
#include "game/core/GameState.h"
#include "platform/Preferences.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "tests/ads/TestMembers.h"
#include "tests/services/ServicesEngine.h"

namespace gold::test {
namespace {

struct PlacementTest : ::testing::Test {
    std::unique_ptr<ServicesEngine> e;

    void SetUp() override { make(); }
    // SetUp() has already built an engine with no settings, so a test that needs some calls this a
    // second time. The ids are written last; a test that wants another id must set it after this
    // returns.
    void make(const std::string& settings = {}) {
        // Assigning straight over the old pointer would construct the new engine while the old one
        // still lived, so the old one is ended first.
        e.reset();  // one engine at a time
        e = std::make_unique<ServicesEngine>(settings, std::filesystem::path{}, &registerAdTestMembers);
        statics<AdsDataStatics>().idInterstitial = "inter-1";
        statics<AdsDataStatics>().idRewardv = "rewarded-1";
    }
    // The argument is pasted inside the components array, so it may hold several objects parted by
    // commas. A second call on the same engine changes the scene. Starts run here, so a check
    // right after load() sees their effects with no time stepped.
    void load(const std::string& component) {
        (*e)->loadFromText(R"({"objects": [{"name": "Member", "components": [)" + component + "]}]}", "Member.json",
                                    "Member");
        (*e)->runPendingStarts();
    }
    template <class T>
    T& member() { return *world::find("Member")->get<T>(); }
    SimulatedPrimaryAds& primary() { return e->services().primary(); }
    SimulatedFallbackAds& fallback() { return e->services().fallback(); }
    // The operation goes to each component in turn, whether or not it is meant for it. With both
    // kinds of member on the object, "Ask" still has to bring just one request.
    void call(const std::string& op) {
        for (auto& c : world::find("Member")->components()) Registry::call(*c, op);
    }
    bool logged(const std::string& t) { return e->logged(t); }
};

// --- interstitial members ---------------------------------------------------------------------

TEST_F(PlacementTest, InterstitialRequestedAtStartShownAndRequestedAgainAfterClosing) {
    load(R"({"type": "TestInterstitialMember"})");
    EXPECT_TRUE(logged("before Iniitialize ... "));
    EXPECT_TRUE(logged("before Request ... "));
    // The request goes out during the start itself, before any time has passed.
    ASSERT_EQ(primary().requests().size(), 1u);
    EXPECT_EQ(primary().requests()[0].adUnitId, "inter-1");
    // Throughout these tests 0.6 s is enough for a simulated load to succeed or fail, and 2.1 s
    // for a simulated showing to end.
    e->seconds(0.6);
    EXPECT_TRUE(logged("Initialize complete ... "));
    EXPECT_TRUE(logged("Ad loaded ... "));

    call("Trigger");
    EXPECT_TRUE(member<TestInterstitialMember>().interstitial.showads);
    EXPECT_TRUE(logged("Interstitial is Showing ... //// "));
    // This effect belongs to the path where nothing could be shown; while an ad is up, the player
    // has to wait for the close.
    EXPECT_FALSE(logged("effect: go on at once"));
    // Opening is heard on a later frame, not inside the Trigger call.
    e->frames(1);
    EXPECT_TRUE(logged("Ad Opening ... "));
    e->seconds(2.1);
    EXPECT_TRUE(logged("effect: closed"));
    EXPECT_EQ(primary().requests().size(), 2u);
    // Closing took the member's handlers off the old ad: one more close is heard once only.
    e->seconds(0.6);
    call("Trigger");
    e->seconds(2.1);
    EXPECT_EQ(e->count("effect: closed"), 2u);
}

// Shown once, then asked again before the next one loads: it is not showing, so the screens
// that wait for it go on.
TEST_F(PlacementTest, AnInterstitialAskedAgainWithNothingLoadedIsNotShowing) {
    load(R"({"type": "TestInterstitialMember"})");
    e->seconds(0.6);
    call("Trigger");
    ASSERT_TRUE(member<TestInterstitialMember>().interstitial.showads);
    e->seconds(2.1);
    ASSERT_TRUE(logged("effect: closed"));
    // Closing has already asked for a replacement. Expiring what is loaded makes sure the next
    // Trigger finds no ad, whether or not that request has filled.
    primary().expireLoaded();
    call("Trigger");
    EXPECT_FALSE(member<TestInterstitialMember>().interstitial.showads);
}

TEST_F(PlacementTest, InterstitialWithNothingLoadedFallsBackToTheDefaultPlacement) {
    load(R"({"type": "TestInterstitialMember"})");
    // No time has been stepped since load(), so the request made at start cannot have filled yet.
    call("Trigger");  // still loading
    EXPECT_FALSE(member<TestInterstitialMember>().interstitial.showads);
    EXPECT_TRUE(logged("Interstitial 2 show "));
    EXPECT_TRUE(logged("Interstitial ad not ready at the moment! Please try again later!"));
    EXPECT_TRUE(logged("effect: fallback not ready"));
    EXPECT_TRUE(logged("effect: go on at once"));

    // A network started earlier in the process plays its default placement; nobody listens.
    fallback().makeReadyNow();
    e->seconds(0.6);
    // The request made at start has filled during those 0.6 s, so it must be expired or Trigger
    // would show it and never reach the fallback.
    primary().expireLoaded();
    call("Trigger");
    ASSERT_EQ(fallback().shown().size(), 1u);
    EXPECT_EQ(fallback().shown()[0], "video");
    e->seconds(2.1);
    EXPECT_FALSE(logged("effect: fallback finished finished"));
}

TEST_F(PlacementTest, FailedInterstitialStartsTheFallbackNetwork) {
    // Only this one id is refused; the primary network as a whole still fills.
    make("[ads.sim]\nno_fill_ids = [\"inter-1\"]\n");
    load(R"({"type": "TestInterstitialMember"})");
    e->seconds(0.6);
    EXPECT_TRUE(logged("Interstitial failed "));
    EXPECT_TRUE(logged("Fallback network started "));
    ASSERT_EQ(fallback().initializedWith().size(), 1u);
    EXPECT_EQ(fallback().initializedWith()[0], "4455661");
    EXPECT_FALSE(fallback().lastTestMode());
    EXPECT_EQ(fallback().listenerCount(), 0u);  // this kind does not listen
    EXPECT_FALSE(logged("effect: fallback not ready"));  // and shows nothing now
}

TEST_F(PlacementTest, ListeningInterstitialShowsTheRewardedFallbackAndHearsItsEnd) {
    // Here every primary request fails, and result sets how the fallback video will end.
    make("[ads.sim]\nfill = false\n[ads.fallback_sim]\nresult = \"skipped\"\n");
    load(R"({"type": "TestInterstitialMember", "rewardedFallback": true})");
    e->seconds(0.6);
    // Just started: nothing is ready yet.
    EXPECT_TRUE(logged("Rewarded video fallback "));
    EXPECT_TRUE(logged("Rewarded video is not ready at the moment! Please try again later!"));
    EXPECT_TRUE(logged("effect: fallback not ready"));
    // The listener is registered even though no video could be shown.
    EXPECT_EQ(fallback().listenerCount(), 1u);

    // Next time the network is up: the fallback video plays and its end is the member's effect.
    fallback().makeReadyNow();
    // Requesting is enough: the request fails after the load time, and the failure leads to the
    // fallback without a Trigger.
    member<TestInterstitialMember>().RequestInterstitialAd();
    e->seconds(0.6);
    ASSERT_EQ(fallback().shown().size(), 1u);
    EXPECT_EQ(fallback().shown()[0], "rewardedVideo");
    e->seconds(2.1);
    EXPECT_TRUE(logged("effect: fallback finished skipped"));
    // Two failures have each gone through the fallback path by now, so a count of 0 shows that
    // neither left a registration behind.
    EXPECT_EQ(fallback().listenerCount(), 0u);
}

// --- rewarded members -------------------------------------------------------------------------

TEST_F(PlacementTest, RewardedVideoShowsAsSoonAsItLoads) {
    struct Case {
        const char* viewer;
        bool rewarded;
    } cases[] = {{"watched", true}, {"closed", false}};
    // Each viewer gets an engine of its own, so log lines from the watched case cannot satisfy the
    // checks of the closed one. The close is heard in both; the reward comes only after watching.
    for (auto& c : cases) {
        make(std::string("[ads.sim]\nviewer = \"") + c.viewer + "\"\n");
        load(R"({"type": "TestRewardedMember"})");
        EXPECT_TRUE(primary().requests().empty()) << "nothing until the player asks";
        call("Ask");
        ASSERT_EQ(primary().requests().size(), 1u);
        EXPECT_EQ(primary().requests()[0].kind, "rewarded");
        EXPECT_EQ(primary().requests()[0].adUnitId, "rewarded-1");
        e->seconds(0.6);
        EXPECT_TRUE(logged("Showing AD video 2 ... "));
        // No second call was made after "Ask": the loaded event alone puts the video on screen.
        EXPECT_EQ(primary().showingCount(), 1u);
        e->seconds(2.1);
        EXPECT_EQ(logged("effect: rewarded"), c.rewarded) << c.viewer;
        EXPECT_TRUE(logged("effect: closed")) << c.viewer;
        EXPECT_FALSE(logged("effect: not loaded"));
    }
}

TEST_F(PlacementTest, RewardedVideoGoneStaleBeforeShowingTakesTheNotLoadedPath) {
    load(R"({"type": "TestRewardedMember"})");
    // Heard first, this goes between the network's loaded event and the member's handler.
    primary().rewardedVideo().onAdLoaded.subscribe({}, [this](const AdEventArgs&) { primary().expireLoaded(); });
    call("Ask");
    e->seconds(0.6);
    // This line is logged even though nothing plays, so it is no proof of a showing;
    // showingCount() below is.
    EXPECT_TRUE(logged("Showing AD video 2 ... "));
    EXPECT_TRUE(logged("effect: not loaded"));
    EXPECT_EQ(primary().showingCount(), 0u);
}

TEST_F(PlacementTest, FailedRewardedVideoFallsBackWithEveryResult) {
    for (const char* result : {"finished", "skipped", "failed"}) {
        make(std::string("[ads.sim]\nfill = false\n[ads.fallback_sim]\nresult = \"") + result + "\"\n");
        load(R"({"type": "TestRewardedMember"})");
        // Ready before the primary request fails, so the failure finds a video to play at once
        // instead of taking the not ready path.
        fallback().makeReadyNow();
        call("Ask");
        e->seconds(0.6);
        EXPECT_TRUE(logged("Rewarded failed "));
        EXPECT_TRUE(logged("Rewarded video fallback "));
        EXPECT_FALSE(logged("effect: fallback not ready"));
        EXPECT_EQ(fallback().listenerCount(), 1u);
        e->seconds(2.1);
        EXPECT_TRUE(logged(std::string("effect: fallback finished ") + result));
        // The error line must appear for "failed" and stay away for the other two results, hence a
        // comparison and not a plain check.
        EXPECT_EQ(logged("The ad did not finish due to an error."), std::string(result) == "failed");
        EXPECT_EQ(fallback().listenerCount(), 0u);
    }
}

TEST_F(PlacementTest, FailedRewardedVideoWithNoFallbackReady) {
    // The fallback is not made ready by hand here, so it is still coming up when the primary
    // failure asks it for a video.
    make("[ads.sim]\nfill = false\n");
    load(R"({"type": "TestRewardedMember"})");
    call("Ask");
    e->seconds(0.6);
    EXPECT_TRUE(logged("Rewarded video is not ready at the moment! Please try again later!"));
    EXPECT_TRUE(logged("effect: fallback not ready"));
    // The network comes up later; the listener hears it is ready and nothing plays.
    e->seconds(3);
    EXPECT_TRUE(fallback().isReady("rewardedVideo"));
    EXPECT_TRUE(fallback().shown().empty());
}

TEST_F(PlacementTest, AnEmptyIdentifierNeverFills) {
    // Replaces the id that make() wrote, so it has to come after SetUp() and before the member
    // asks.
    statics<AdsDataStatics>().idRewardv = "";
    load(R"({"type": "TestRewardedMember"})");
    call("Ask");
    e->seconds(0.6);
    EXPECT_TRUE(logged("Rewarded failed "));
}

// --- clean-up, unsupported devices, consent ----------------------------------------------------

TEST_F(PlacementTest, ALeftMemberHearsNothing) {
    make("[ads.sim]\nfill = false\n");
    load(R"({"type": "TestRewardedMember"})");
    fallback().makeReadyNow();
    call("Ask");
    e->seconds(0.6);  // the fallback video plays
    ASSERT_EQ(fallback().listenerCount(), 1u);
    // The new scene removes the rewarded member while its video is still playing, which must take
    // its listener off the network at once.
    load(R"({"type": "TestInterstitialMember"})");  // the scene changes under it
    EXPECT_EQ(fallback().listenerCount(), 0u);
    // Long enough for the video to end, so a listener left behind would have logged its effect by
    // now.
    e->seconds(2.1);
    EXPECT_FALSE(logged("effect: fallback finished finished"));

    // An interstitial still loading when its member goes: its handlers never run.
    e->capture->lines.clear();
    load(R"({"type": "TestRewardedMember"})");
    e->seconds(1);
    EXPECT_FALSE(logged("Ad loaded ... "));
    EXPECT_FALSE(logged("Interstitial failed "));
}

TEST_F(PlacementTest, LeavingDestroysALoadedInterstitial) {
    load(R"({"type": "TestInterstitialMember"})");
    e->seconds(0.6);
    // This copy of the handle lets the test question the ad after the member that held it has
    // gone.
    auto ad = member<TestInterstitialMember>().interstitial.adInterstitial;
    ASSERT_TRUE(ad->isLoaded());
    load(R"({"type": "TestRewardedMember"})");
    EXPECT_FALSE(ad->isLoaded());
}

TEST_F(PlacementTest, AnUnsupportedDeviceKeepsPollingUntilTheSceneChanges) {
    make("[ads.sim]\nfill = false\n[ads.fallback_sim]\nsupported = false\n");
    load(R"({"type": "TestRewardedMember"})");
    call("Ask");
    e->seconds(0.6);
    // Later checks compare against this count, so they hold however many other sequences the scene
    // happens to run.
    std::size_t running = runningSequenceCount();
    EXPECT_GE(running, 1u);
    // Waiting has no time limit: after 30 s the same sequences run, none added and none given up.
    e->seconds(30);
    EXPECT_EQ(runningSequenceCount(), running);
    EXPECT_TRUE(fallback().initializedWith().empty());
    EXPECT_TRUE(fallback().shown().empty());

    // Should the network ever report itself initialised and ready, the poll sees it within 0.5 s.
    fallback().config().supported = true;
    fallback().makeReadyNow();
    // Just over one 0.5 s poll interval, so at least one poll falls inside it. The sequence that
    // saw the network ready then ends, which takes the count down by one.
    e->seconds(0.55);
    EXPECT_EQ(runningSequenceCount(), running - 1);
    fallback().config().supported = false;
    // The first wait is over, so a second one is started to have something running when the scene
    // changes.
    call("Ask");
    e->seconds(0.6);
    load(R"({"type": "TestInterstitialMember"})");
    EXPECT_EQ(runningSequenceCount(), 0u);
}

TEST_F(PlacementTest, ADeclinedPlayerGetsNonPersonalisedAds) {
    // Only a stored 1 asks for non-personalised ads; 0 and -1 both leave them personalised.
    struct Case {
        int npa;
        bool nonPersonalized;
    } cases[] = {{-1, false}, {0, false}, {1, true}};
    for (auto& c : cases) {
        make();
        // Must be stored before load(), because the interstitial member makes its request during
        // its start.
        prefs().setInt("npa", c.npa);
        load(R"({"type": "TestInterstitialMember"}, {"type": "TestRewardedMember"})");
        call("Ask");
        // One request comes from the interstitial member's start and one from the rewarded
        // member's "Ask".
        ASSERT_EQ(primary().requests().size(), 2u);
        for (auto& r : primary().requests()) EXPECT_EQ(r.nonPersonalized, c.nonPersonalized) << r.kind << " npa " << c.npa;
        EXPECT_TRUE(logged(std::string("Ad network: interstitial request for \"inter-1\" (") +
                           (c.nonPersonalized ? "non-personalised" : "personalised") + ")"));
    }
}

// --- the stand-alone panel ----------------------------------------------------------------------

TEST_F(PlacementTest, InterstitialPanelButtonIsUsableWhileAnAdIsLoaded) {
    (*e)->loadFromText(R"({"objects": [
      {"name": "Panel", "components": [{"type": "InterstitialPanel", "BtnInterstitial": "Show"}]},
      {"name": "Show", "components": [{"type": "Button", "target": "Panel", "script": "InterstitialPanel",
                                       "operation": "ShowInterstitialAd", "interactable": false}]}]})",
                                "Panel.json", "Panel");
    (*e)->runPendingStarts();
    // The scene creates the button unusable, so once it becomes usable below, the panel must have
    // switched it on.
    auto* button = world::find("Show")->get<Button>();
    EXPECT_TRUE(logged("before Button ... "));
    EXPECT_TRUE(logged("before Iniitialize ... "));
    EXPECT_TRUE(logged("before Request ... "));
    EXPECT_FALSE(button->interactable);
    e->seconds(0.6);
    EXPECT_TRUE(button->interactable);
    // The panel does not write the line that the interstitial member logs on loading; the button
    // is its only sign.
    EXPECT_FALSE(logged("Ad loaded ... "));
    ASSERT_TRUE(button->press());
    EXPECT_TRUE(logged("Interstitial is Showing ... //// "));
    e->frames(1);
    // The button goes off once the ad is open and stays off until the next request fills.
    EXPECT_FALSE(button->interactable);
    e->seconds(2.1);
    EXPECT_EQ(primary().requests().size(), 2u);
    e->seconds(0.6);
    EXPECT_TRUE(button->interactable);

    // No ad: the button's operation only logs, and there is no fallback.
    primary().expireLoaded();
    // Calling the operation by name goes round the button, so the check does not depend on whether
    // it is still usable.
    for (auto& c : world::find("Panel")->components()) Registry::call(*c, "ShowInterstitialAd");
    EXPECT_TRUE(logged("Interstitial not loading ... //// "));
}

TEST_F(PlacementTest, InterstitialPanelWithoutFillHasNoFallback) {
    make("[ads.sim]\nfill = false\n");
    (*e)->loadFromText(R"({"objects": [{"name": "Panel", "components": [{"type": "InterstitialPanel"}]}]})",
                                "Panel.json", "Panel");
    (*e)->runPendingStarts();
    // Well past the failed load. The members would have started the fallback by now and might be
    // polling for it; the panel must do neither.
    e->seconds(3);
    EXPECT_TRUE(fallback().initializedWith().empty());
    EXPECT_EQ(runningSequenceCount(), 0u);
}

}  // namespace
}  // namespace gold::test
