// Every ad screen against every way an ad can end, also with the scene left while the ad plays:
// the scene it ends on, the time scale, the coins and the log lines.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/ads/AdsData.h"
#include "game/core/GameState.h"
#include "game/flow/StartLevel1.h"
#include "game/flow/StartLevel2.h"
#include "game/world/EarnCoin.h"
#include "game/world/timeCount.h"
#include "platform/Registry.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "tests/flow/FlowEngine.h"
#include "game/world/EarnCoin.h"
#include "game/world/timeCount.h"

namespace gold::test {
namespace {

enum class Outcome {
    Watched,           // the primary ad loads, shows and is watched to the end
    ClosedEarly,       // ... and is closed before the end (a rewarded video pays nothing)
    FallbackFinished,  // the primary ad fails to load; the fallback network, up since earlier, plays to the end
    FallbackSkipped,
    FallbackFailed,
    FallbackNotReady,     // the primary fails and the fallback network has nothing
    FallbackUnsupported,  // the primary fails and the fallback network does not work on the device
    FallbackLate,         // the primary fails and the fallback network is ready only after the screen gave up
    Expired,              // the primary ad loaded but is stale when the screen shows it
    LeftWhileShowing,     // the scene is left while the primary ad is on screen
    LeftWhileFallback,    // the scene is left while the fallback video is on screen
};

const char* nameOf(Outcome o) {
    static const char* names[] = {"watched",           "closed early", "fallback finished", "fallback skipped",
                                  "fallback failed",   "no fallback",  "fallback unsupported", "fallback late", "expired",
                                  "left while showing", "left while fallback plays"};
    return names[static_cast<int>(o)];
}

std::string settingsFor(Outcome o) {
    switch (o) {
        case Outcome::Watched: return "";
        case Outcome::ClosedEarly: return "[ads.sim]\nviewer = \"closed\"\n";
        case Outcome::FallbackFinished: return "[ads.sim]\nfill = false\n";
        case Outcome::FallbackSkipped: return "[ads.sim]\nfill = false\n[ads.fallback_sim]\nresult = \"skipped\"\n";
        case Outcome::FallbackFailed: return "[ads.sim]\nfill = false\n[ads.fallback_sim]\nresult = \"failed\"\n";
        case Outcome::FallbackNotReady: return "[ads.sim]\nfill = false\n[ads.fallback_sim]\nfill = false\n";
        case Outcome::FallbackUnsupported: return "[ads.sim]\nfill = false\n[ads.fallback_sim]\nsupported = false\n";
        case Outcome::FallbackLate: return "[ads.sim]\nfill = false\n";
        case Outcome::Expired: return "";
        case Outcome::LeftWhileShowing: return "[ads.sim]\nviewer = \"manual\"\n";
        case Outcome::LeftWhileFallback: return "[ads.sim]\nfill = false\n[ads.fallback_sim]\nmanual = true\n";
    }
    return "";
}

bool fallbackUpEarlier(Outcome o) {
    return o == Outcome::FallbackFinished || o == Outcome::FallbackSkipped || o == Outcome::FallbackFailed ||
           o == Outcome::LeftWhileFallback;
}

void pressAll(FlowEngine& e, std::initializer_list<const char*> buttons) {
    for (const char* b : buttons) EXPECT_TRUE(e.press(b)) << "button " << b;
}

struct Member {
    const char* scene;  // the game scene its test scene stands in for
    const char* file;
    bool rewarded;
    double triggerAt;  // seconds after the scene starts
    std::function<void()> arrange;
    std::function<void(FlowEngine&)> trigger;
};

const std::map<std::string, Member>& members() {
    static const std::map<std::string, Member> m{
        {"StartGameScript",
         {"StartSceneAccueil", "ScreenStart", false, 1.3, [] {}, [](FlowEngine& e) { pressAll(e, {"Button_continue"}); }}},
        {"DescGameScript", {"DescScene", "ScreenDesc", false, 0.6, [] {}, [](FlowEngine& e) { pressAll(e, {"Back"}); }}},
        {"PauseMenu",
         {"FirstScene", "FlowLevel1", false, 0.6, [] {}, [](FlowEngine& e) { pressAll(e, {"PauseButton", "MenuButton"}); }}},
        {"StartLevel1",
         {"FirstSceneSplash", "FlowSplash1", true, 0.1,
          [] {
              auto& s = statics<StartLevel1Statics>();
              s.stage = 1;
              s.lost = true;
              s.a = 2;
          },
          [](FlowEngine& e) { pressAll(e, {"Button_continue"}); }}},
        {"StartLevel2",
         {"SeconSceneSplash", "FlowSplash2", true, 0.1,
          [] {
              auto& s = statics<StartLevel2Statics>();
              s.stage = 1;
              s.over = true;
              s.a = 0;
          },
          [](FlowEngine& e) { pressAll(e, {"Button_replay"}); }}},
        {"LoadScene",
         {"Transaction", "ScreenLoading", true, 0.1, [] {}, [](FlowEngine& e) { pressAll(e, {"Button_continue"}); }}},
        {"GetMoreCoinsClass",
         {"FirstScene", "FlowLevel1", true, 0.1, [] { statics<timeCountStatics>().getcoins = true; },
          [](FlowEngine& e) { pressAll(e, {"CoinBack", "OfferLit", "Button_Watch"}); }}},
        // Its button is usable only while an ad is loaded, so the operation is called as the
        // button would.
        {"InterstitialPanel",
         {"FlowPanel", "FlowPanel", false, 0.6, [] {},
          [](FlowEngine&) {
              for (auto& c : world::find("Panel")->components()) Registry::call(*c, "ShowInterstitialAd");
          }}},
    };
    return m;
}

struct Row {
    const char* member;
    Outcome outcome;
    const char* scene;  // where it ends
    float timeScale;
    int coins;  // 500 before the scene
    std::vector<std::pair<const char*, int>> logs;  // line and how often; -1: at least once
};

constexpr const char* kShowing = "Interstitial is Showing ... //// ";
constexpr const char* kVideo2 = "Showing AD video 2 ... ";
constexpr const char* kFallbackVideo = "Trying the fallback rewarded video ... ";
constexpr const char* kNotReady = "Rewarded video is not ready at the moment! Please try again later!";
constexpr const char* kDidNotFinish = "The ad did not finish due to an error.";
constexpr const char* kFirstSceneOne = "Load First Scene One";
constexpr const char* kHome = "Load Home scene";
constexpr const char* kStartNotLoading = "Interstitial 1 not loading ... //// interstitial 2 loading ";
constexpr const char* kNotLoading = "Interstitial not loading ... //// ";
constexpr const char* kInterRequest = "Ad network: interstitial request for \"inter-1\" (personalised)";
constexpr const char* kFallbackEnded = "Fallback video ended: finished";
constexpr const char* kFallbackShows = "Fallback ad network: showing \"rewardedVideo\"";

using O = Outcome;

const std::vector<Row>& rows() {
    static const std::vector<Row> r{
        // The start screen: the start button resets the run and leads on over the ad, or at once.
        {"StartGameScript", O::Watched, "FirstSceneSplash", 1, 0, {{kShowing, 1}, {kFirstSceneOne, 1}}},
        {"StartGameScript", O::ClosedEarly, "FirstSceneSplash", 1, 0, {{kShowing, 1}, {kFirstSceneOne, 1}}},
        {"StartGameScript", O::FallbackFinished, "FirstSceneSplash", 1, 0,
         {{"Ad doesn't loaded ... ", 1}, {"Fallback rewarded video shown ... ", 1}, {kStartNotLoading, 1}, {kFallbackEnded, 0}}},
        {"StartGameScript", O::FallbackSkipped, "FirstSceneSplash", 1, 0, {{kFallbackVideo, 1}, {kStartNotLoading, 1}}},
        {"StartGameScript", O::FallbackFailed, "FirstSceneSplash", 1, 0, {{kFallbackVideo, 1}, {kDidNotFinish, 0}}},
        {"StartGameScript", O::FallbackNotReady, "FirstSceneSplash", 1, 0, {{kNotReady, 1}, {kFirstSceneOne, 1}}},
        {"StartGameScript", O::FallbackUnsupported, "FirstSceneSplash", 1, 0, {{kNotReady, 1}, {kFirstSceneOne, 1}}},
        {"StartGameScript", O::FallbackLate, "FirstSceneSplash", 1, 0, {{kNotReady, 1}, {kFallbackShows, 0}}},
        {"StartGameScript", O::Expired, "FirstSceneSplash", 1, 0, {{"Ad loaded ... ", 1}, {kStartNotLoading, 1}, {kShowing, 0}}},
        {"StartGameScript", O::LeftWhileShowing, "Elsewhere", 1, 0, {{kShowing, 1}, {kFirstSceneOne, 0}}},
        {"StartGameScript", O::LeftWhileFallback, "FirstSceneSplash", 1, 0, {{kFallbackVideo, 1}, {kFallbackEnded, 0}}},

        // The description screen leaves at once, over whatever ad it could show.
        {"DescGameScript", O::Watched, "StartSceneAccueil", 1, 500, {{kShowing, 1}, {kHome, 1}}},
        {"DescGameScript", O::ClosedEarly, "StartSceneAccueil", 1, 500, {{kShowing, 1}, {kHome, 1}}},
        {"DescGameScript", O::FallbackFinished, "StartSceneAccueil", 1, 500, {{kFallbackVideo, 1}, {kHome, 1}}},
        {"DescGameScript", O::FallbackSkipped, "StartSceneAccueil", 1, 500, {{kFallbackVideo, 1}, {kHome, 1}}},
        {"DescGameScript", O::FallbackFailed, "StartSceneAccueil", 1, 500, {{kFallbackVideo, 1}, {kHome, 1}, {kDidNotFinish, 0}}},
        {"DescGameScript", O::FallbackNotReady, "StartSceneAccueil", 1, 500, {{kNotReady, 1}, {kHome, 2}}},
        {"DescGameScript", O::FallbackUnsupported, "StartSceneAccueil", 1, 500, {{kNotReady, 1}, {kHome, 2}}},
        {"DescGameScript", O::FallbackLate, "StartSceneAccueil", 1, 500, {{kNotReady, 1}, {kHome, 2}, {kFallbackShows, 0}}},
        {"DescGameScript", O::Expired, "StartSceneAccueil", 1, 500, {{kShowing, 0}, {kNotReady, 1}, {kHome, 2}}},
        {"DescGameScript", O::LeftWhileShowing, "StartSceneAccueil", 1, 500, {{kShowing, 1}, {kHome, 1}}},
        {"DescGameScript", O::LeftWhileFallback, "StartSceneAccueil", 1, 500, {{kFallbackVideo, 1}, {kHome, 1}}},

        // The pause menu's way back resets the run, sets time going and leaves at once; a fallback
        // video is tried there and only there.
        {"PauseMenu", O::Watched, "StartSceneAccueil", 1, 0, {{kShowing, 1}, {kFallbackVideo, 0}}},
        {"PauseMenu", O::ClosedEarly, "StartSceneAccueil", 1, 0, {{kShowing, 1}}},
        {"PauseMenu", O::FallbackFinished, "StartSceneAccueil", 1, 0,
         {{"Ad doesn't loaded ... ", 1}, {kFallbackVideo, 1}, {"Fallback ad network: showing \"rewardedVideo\"", 1}, {kNotLoading, 1}}},
        {"PauseMenu", O::FallbackSkipped, "StartSceneAccueil", 1, 0, {{kFallbackVideo, 1}}},
        {"PauseMenu", O::FallbackFailed, "StartSceneAccueil", 1, 0, {{kFallbackVideo, 1}, {kDidNotFinish, 0}}},
        {"PauseMenu", O::FallbackNotReady, "StartSceneAccueil", 1, 0, {{kNotReady, 1}, {kNotLoading, 1}}},
        {"PauseMenu", O::FallbackUnsupported, "StartSceneAccueil", 1, 0, {{kNotReady, 1}}},
        {"PauseMenu", O::FallbackLate, "StartSceneAccueil", 1, 0, {{kNotReady, 1}, {kFallbackShows, 0}}},
        {"PauseMenu", O::Expired, "StartSceneAccueil", 1, 0, {{kShowing, 0}, {kNotReady, 1}, {kNotLoading, 1}}},
        {"PauseMenu", O::LeftWhileShowing, "StartSceneAccueil", 1, 0, {{kShowing, 1}, {kInterRequest, 1}}},
        {"PauseMenu", O::LeftWhileFallback, "StartSceneAccueil", 1, 0, {{kFallbackVideo, 1}}},

        // The level-one splash: every way ends in level one, unless the splash is gone first.
        {"StartLevel1", O::Watched, "FirstScene", 1, 500, {{kVideo2, 1}, {kFirstSceneOne, 0}}},
        {"StartLevel1", O::ClosedEarly, "FirstScene", 1, 500, {{kVideo2, 1}}},
        {"StartLevel1", O::FallbackFinished, "FirstScene", 1, 500, {{kFallbackVideo, 1}, {kFirstSceneOne, 1}, {kDidNotFinish, 0}}},
        {"StartLevel1", O::FallbackSkipped, "FirstScene", 1, 500, {{kFallbackVideo, 1}, {kFirstSceneOne, 1}}},
        {"StartLevel1", O::FallbackFailed, "FirstScene", 1, 500, {{kDidNotFinish, 1}, {kFirstSceneOne, 1}}},
        {"StartLevel1", O::FallbackNotReady, "FirstScene", 1, 500, {{kNotReady, 1}}},
        {"StartLevel1", O::FallbackUnsupported, "FirstScene", 1, 500, {{kNotReady, 1}}},
        {"StartLevel1", O::FallbackLate, "FirstScene", 1, 500, {{kNotReady, 1}, {kFallbackShows, 0}}},
        {"StartLevel1", O::Expired, "FirstScene", 1, 500, {{kVideo2, 1}}},
        {"StartLevel1", O::LeftWhileShowing, "Elsewhere", 1, 500, {{kVideo2, 1}}},
        {"StartLevel1", O::LeftWhileFallback, "Elsewhere", 1, 500, {{kFallbackVideo, 1}, {kFirstSceneOne, 0}}},

        // The level-two splash, with replay: the coins are gone before the video.
        {"StartLevel2", O::Watched, "SecondScene", 1, 0, {{kVideo2, 1}}},
        {"StartLevel2", O::ClosedEarly, "SecondScene", 1, 0, {{kVideo2, 1}}},
        {"StartLevel2", O::FallbackFinished, "SecondScene", 1, 0, {{kFallbackVideo, 1}, {kFirstSceneOne, 1}}},
        {"StartLevel2", O::FallbackSkipped, "SecondScene", 1, 0, {{kFirstSceneOne, 1}}},
        {"StartLevel2", O::FallbackFailed, "SecondScene", 1, 0, {{kDidNotFinish, 1}, {kFirstSceneOne, 1}}},
        {"StartLevel2", O::FallbackNotReady, "SecondScene", 1, 0, {{kNotReady, 1}}},
        {"StartLevel2", O::FallbackUnsupported, "SecondScene", 1, 0, {{kNotReady, 1}}},
        {"StartLevel2", O::FallbackLate, "SecondScene", 1, 0, {{kNotReady, 1}, {kFallbackShows, 0}}},
        {"StartLevel2", O::Expired, "SecondScene", 1, 0, {{kVideo2, 1}}},
        {"StartLevel2", O::LeftWhileShowing, "Elsewhere", 1, 0, {{kVideo2, 1}}},
        {"StartLevel2", O::LeftWhileFallback, "Elsewhere", 1, 0, {{kFirstSceneOne, 0}}},

        // The loading screen always goes on to the level-two splash.
        {"LoadScene", O::Watched, "SeconSceneSplash", 1, 500, {{kVideo2, 1}}},
        {"LoadScene", O::ClosedEarly, "SeconSceneSplash", 1, 500, {{kVideo2, 1}}},
        {"LoadScene", O::FallbackFinished, "SeconSceneSplash", 1, 500, {{"The ad was successfully shown.", 1}}},
        {"LoadScene", O::FallbackSkipped, "SeconSceneSplash", 1, 500, {{"The ad was skipped before reaching the end.", 1}}},
        {"LoadScene", O::FallbackFailed, "SeconSceneSplash", 1, 500, {{"The ad failed to be shown.", 1}, {kDidNotFinish, 0}}},
        {"LoadScene", O::FallbackNotReady, "SeconSceneSplash", 1, 500, {{kNotReady, 1}}},
        {"LoadScene", O::FallbackUnsupported, "SeconSceneSplash", 1, 500, {{kNotReady, 1}}},
        {"LoadScene", O::FallbackLate, "SeconSceneSplash", 1, 500, {{kNotReady, 1}, {kFallbackShows, 0}}},
        {"LoadScene", O::Expired, "SeconSceneSplash", 1, 500, {{kVideo2, 1}}},
        {"LoadScene", O::LeftWhileShowing, "Elsewhere", 1, 500, {{kVideo2, 1}}},
        {"LoadScene", O::LeftWhileFallback, "Elsewhere", 1, 500, {{"The ad was successfully shown.", 0}}},

        // The coin offer stays in the level: only a video watched to the end pays. Left with the
        // coin canvas up (no button does that), time stays stopped and nothing is paid.
        {"GetMoreCoinsClass", O::Watched, "FirstScene", 1, 700, {{kVideo2, 1}}},
        {"GetMoreCoinsClass", O::ClosedEarly, "FirstScene", 1, 500, {{kVideo2, 1}}},
        {"GetMoreCoinsClass", O::FallbackFinished, "FirstScene", 1, 700, {{kFallbackVideo, 1}}},
        {"GetMoreCoinsClass", O::FallbackSkipped, "FirstScene", 1, 500, {{kFallbackVideo, 1}}},
        {"GetMoreCoinsClass", O::FallbackFailed, "FirstScene", 1, 500, {{kDidNotFinish, 1}}},
        {"GetMoreCoinsClass", O::FallbackNotReady, "FirstScene", 1, 500, {{kNotReady, 1}}},
        {"GetMoreCoinsClass", O::FallbackUnsupported, "FirstScene", 1, 500, {{kNotReady, 1}}},
        {"GetMoreCoinsClass", O::FallbackLate, "FirstScene", 1, 500, {{kNotReady, 1}, {kFallbackShows, 0}}},
        {"GetMoreCoinsClass", O::Expired, "FirstScene", 1, 500, {{kVideo2, 1}}},
        {"GetMoreCoinsClass", O::LeftWhileShowing, "Elsewhere", 0, 500, {{kVideo2, 1}}},
        {"GetMoreCoinsClass", O::LeftWhileFallback, "Elsewhere", 0, 500, {{kFallbackVideo, 1}}},

        // The stand-alone panel has no fallback: without an ad its button does nothing.
        {"InterstitialPanel", O::Watched, "FlowPanel", 1, 500, {{kShowing, 1}, {kInterRequest, 2}}},
        {"InterstitialPanel", O::ClosedEarly, "FlowPanel", 1, 500, {{kShowing, 1}, {kInterRequest, 2}}},
        {"InterstitialPanel", O::FallbackFinished, "FlowPanel", 1, 500, {{kNotLoading, 1}, {kFallbackVideo, 0}}},
        {"InterstitialPanel", O::FallbackSkipped, "FlowPanel", 1, 500, {{kNotLoading, 1}}},
        {"InterstitialPanel", O::FallbackFailed, "FlowPanel", 1, 500, {{kNotLoading, 1}}},
        {"InterstitialPanel", O::FallbackNotReady, "FlowPanel", 1, 500, {{kNotLoading, 1}}},
        {"InterstitialPanel", O::FallbackUnsupported, "FlowPanel", 1, 500, {{kNotLoading, 1}}},
        {"InterstitialPanel", O::FallbackLate, "FlowPanel", 1, 500, {{kNotLoading, 1}, {kFallbackShows, 0}}},
        {"InterstitialPanel", O::Expired, "FlowPanel", 1, 500, {{kNotLoading, 1}, {kInterRequest, 1}}},
        {"InterstitialPanel", O::LeftWhileShowing, "Elsewhere", 1, 500, {{kShowing, 1}, {kInterRequest, 1}}},
        {"InterstitialPanel", O::LeftWhileFallback, "Elsewhere", 1, 500, {{kNotLoading, 1}}},
    };
    return r;
}

TEST(AdFaultMatrix, EveryScreenEndsWhereItShouldWhateverTheAdDoes) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(std::string(row.member) + ", " + nameOf(row.outcome));
        const Member& m = members().at(row.member);
        FlowEngine e(settingsFor(row.outcome));
        auto& ids = statics<AdsDataStatics>();
        ids.idInterstitial = "inter-1";
        ids.idRewardv = "rewarded-1";
        ids.idRewardvgift = "gift-1";
        statics<EarnCoinStatics>().score = 500;
        m.arrange();
        e.standIn(m.scene, m.file);
        e.standIn("Elsewhere");
        if (fallbackUpEarlier(row.outcome)) e.fallback().makeReadyNow();

        e.enter(m.scene);
        ASSERT_EQ(scenes().current(), m.scene);
        if (row.outcome == O::Expired && m.rewarded)  // heard before the screen's own handler
            e.primary().rewardedVideo().onAdLoaded.subscribe({}, [&e](const AdEventArgs&) { e.primary().expireLoaded(); });
        e.seconds(m.triggerAt);
        if (row.outcome == O::Expired && !m.rewarded) e.primary().expireLoaded();
        m.trigger(e);
        e.frames(1);

        if (row.outcome == O::LeftWhileShowing || row.outcome == O::LeftWhileFallback) {
            e.seconds(0.7);  // a requested video has loaded and shows
            bool adOnScreen = e.primary().showingCount() > 0 || e.fallback().showing();
            EXPECT_EQ(adOnScreen, row.member != std::string("InterstitialPanel") || row.outcome == O::LeftWhileShowing);
            if (scenes().current() == m.scene) e.enter("Elsewhere");
            e.primary().closeShown(true);
            e.fallback().closeShown(FallbackShowResult::Finished);
        }
        e.seconds(4);

        EXPECT_EQ(scenes().current(), row.scene);
        EXPECT_FLOAT_EQ(gameTime().timeScale(), row.timeScale);
        EXPECT_EQ(statics<EarnCoinStatics>().score, row.coins);
        for (auto& [line, n] : row.logs) {
            if (n < 0) EXPECT_TRUE(e.logged(line)) << line;
            else EXPECT_EQ(e.count(line), static_cast<std::size_t>(n)) << line;
        }
        EXPECT_EQ(e.primary().showingCount(), 0u) << "an ad left on screen";
    }
}

}  // namespace
}  // namespace gold::test
