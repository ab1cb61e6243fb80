/*
 * Runs the hero's rules in level one. start() resets the visit's flags, looks up the level's
 * objects, hides those that appear later and places the hero at his checkpoint. Contacts then
 * drive play: the sage, a door or a hazard starts a timed sequence that moves the hero or leads
 * back to the splash scene. Progress that must outlast a scene load, such as lives, coins, bottles
 * and the checkpoint, lives in shared statics, so each rule writes those before its sequence asks
 * for a load.
 */
#include "game/hero/scriptTest.h"

#include "game/core/Catalog.h"
#include "game/state/FlowState.h"
#include "game/state/WorldState.h"
#include "platform/Scenes.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace gold {

namespace {

// What each door of the level's table does besides moving the hero: the maze it leads into and
// the intro that comes up there; door four goes back out, the game running.
struct DoorUse {
    // Stored as the checkpoint as soon as the door is touched, before the hero is moved.
    int maze;
    ObjectRef scriptTest::*intro;  // null for door four
    bool hideMinimap;
};
// Matched to the door table in level() by position, so both must keep the same length and order.
const DoorUse kDoorUses[] = {
    {1, &scriptTest::maze1start, true},
    {2, &scriptTest::maze2start, false},
    {3, &scriptTest::maze3start, false},
    {0, nullptr, false},
};

ObjectRef tagged(const char* tag) { return world::findWithTag(tag); }

}  // namespace

// The base class keeps a reference to this table, so it is a static that is built on the first
// call and outlives the heroes. Checkpoint 2 is the one value with a start place, the landing of
// door2; fire stores that value in hazard().
const HeroLevel& scriptTest::level() {
    static const HeroLevel kLevel{
        names::kLevel1Splash,
        [] () -> HeroStatics& { return statics<scriptTestStatics>(); },
        [] () -> int& { return statics<StartLevel1Statics>().a; },
        [] () -> int& { return statics<StartLevel1Statics>().maze; },
        {{"door1", {327.4f, -35.928f, 595.464f}, {0.44f, 19.18f, -1.27f}},
         {"door2", {507.27f, -35.928f, 607.93f}, {0.44f, 3.78f, -1.27f}},
         {"door3", {534.42f, -35.928f, 1080}, {0.44f, 3.78f, -1.27f}},
         {"door4", {110.93f, 0, 341.52f}, {0.44f, 3.78f, -1.27f}}},
        {{2, "door2", {}, {}}},
        3200,
        [] { return &statics<scriptTestStatics>().imgvideonotavailable; },
        "Load First Scene One",
        {"finish1"},
    };
    return kLevel;
}

scriptTest::scriptTest() : HeroScript(level()) {}

Sequence scriptTest::HideImage(std::string msgcentre) { return hideImage(level(), std::move(msgcentre)); }

// The index is not checked: which must be 0, 1 or 2.
ObjectRef scriptTest::sageMessage(int which) const {
    const ObjectRef* canvases[] = {&messagecanvas, &messagecanvas1, &messagecanvas2};
    return *canvases[which];
}

// The lookups come before the hiding steps that use their results, and the lost and over flags are
// cleared so that those of an earlier visit do not carry over.
void scriptTest::start() {
    auto& s = statics<scriptTestStatics>();
    auto& flow = statics<StartLevel1Statics>();
    setUpScreen();
    ads.start<scriptTest>();
    flow.stage = 1;
    flow.lost = false;
    flow.over = false;
    takeOwnComponents();
    findPictures();
    s.imgvideonotavailable = world::find("messagecentre4").get<PictureWidget>();
    findSharedObjects();
    messagecanvas = tagged("messagecanvas");
    messagecanvas1 = tagged("messagecanvas1");
    messagecanvas2 = tagged("messagecanvas2");
    maze1start = tagged("maze1start");
    maze2start = tagged("maze2start");
    maze3start = tagged("maze3start");
    finish_level1 = tagged("finish1");
    s.lastroad = tagged("lastroad");
    // These names run one behind the tags: door1 here is the object tagged door2, the second door
    // of the table.
    s.door1 = tagged("door2");
    s.door2 = tagged("door3");
    s.door3 = tagged("door4");
    hidePictures();
    if (PictureWidget* p = s.imgvideonotavailable.get()) p->setEnabled(false);
    animCharacter = anim;
    hideSharedCanvases();
    for (const ObjectRef* o : {&messagecanvas, &messagecanvas1, &messagecanvas2, &maze1start, &maze2start, &maze3start,
                               &door, &s.door1, &s.door2, &s.door3, &s.lastroad, &finish_level1})
        o->setActive(false);
    findHud();
    showLives();
    // Copied after showLives(), which may have lowered the count to 3.
    s.a = flow.a;
    placeAtCheckpoint();
}

void scriptTest::update() {
    guardFall();
    pollNoVideo();
    // Needs exactly 3 bottles; nothing in update() hides the finish again.
    if (statics<EarnBottlesStatics>().bottle == 3) finish_level1.setActive(true);
    pollTestKeys();
    if (statics<FinishLevelStatics>().b_var) {
        startSequence(animFinsh());
        startSequence(passageNextScene());
    }
}

void scriptTest::onContactBegin(const Contact& other) {
    const std::string& tag = other.otherTag();
    if (tag == names::kTagSageman) {
        pushObstacle({10, 10, thrust});
        startSequence(CanvasMessageDisplay());
    }
    // The sequences number the doors from 1, so door2 at index 1 stores maze 2 at once and starts
    // transporterforbiddenworld(2), which moves the hero 2.1 seconds later.
    const auto& doors = level().doors;
    for (std::size_t i = 0; i < doors.size(); ++i) {
        if (tag != doors[i].tag) continue;
        AnimStart("door");
        statics<StartLevel1Statics>().maze = kDoorUses[i].maze;
        startSequence(transporterforbiddenworld(static_cast<int>(i) + 1));
    }
    // Fire starts this animation whatever the counts are; hazard() then settles what the hit
    // costs.
    if (tag == names::kTagFire) AnimStart("dying");
    hazard(tag);
}

// Coins and lives are read after the push.
void scriptTest::hazard(const std::string& tag) {
    const bool fire = tag == names::kTagFire;
    if (!fire && tag != names::kTagSphere && tag != names::kTagCube) return;
    pushObstacle({20, 20, thrust});
    startSequence(DoBlinks(3, 0.2f));

    auto& flow = statics<StartLevel1Statics>();
    auto& coins = statics<EarnCoinStatics>();
    int& bottle = statics<EarnBottlesStatics>().bottle;
    // Both counts are copied before a branch changes them, so one hit takes one branch only. With
    // 120 coins a cube costs coins and play goes on, while fire ends the visit; with 0 coins and 2
    // lives either one costs a life and reloads.
    const int held = coins.score;
    const int lives = flow.a;
    if (held > 0 && !fire) {  // H1
        coinsLost();
    } else if (held > 0) {  // H2: fire takes the coins and the visit
        // The score is zeroed before the text is built, so the counter reads "0 coins ".
        coins.score = 0;
        resultat = std::to_string(coins.score) + " coins ";
        if (TextWidget* t = coins.counter.get()) t->text = resultat;
        AnimStart("dying");
        flow.stage = 1;
        // Checkpoint 2 brings the hero back at the landing of door2.
        flow.maze = 2;
        flow.over = true;
        bottle = 1;
        coins.score = 0;
        startSequence(transporter("fire"));
    } else if (held == 0 && lives >= 1 && !fire) {  // H3
        lifeLost();
        AnimStart("hit2");
        flow.stage = 1;
        // Checkpoint 0 has no entry among the start places, unlike the 2 that fire stores.
        flow.maze = 0;
        flow.lost = true;
        bottle = 0;
        coins.score = 0;
        // Read after lifeLost(), so the copy holds the count as that step left it.
        statics<scriptTestStatics>().a = flow.a;
        startSequence(transporter("jungle"));
    } else if (held == 0 && lives >= 1) {  // H4
        lifeLost();
        AnimStart("dying");
        flow.stage = 1;
        flow.maze = 2;
        flow.lost = true;
        bottle = 1;
        coins.score = 0;
        startSequence(transporter("fire"));
    } else if (held == 0 && lives == 0) {  // H5
        // Reached only when the count already stands at 0: a hit with 1 life left still takes one
        // of the two branches above.
        AnimStart("dying");
        play(audioClip3);
        flow.stage = 1;
        flow.over = true;
        flow.maze = 0;
        coins.score = 0;
        startSequence(transporter("jungle"));
    }
    // Negative coins or lives: nothing beyond the push and the blink.
}

// The word picks the delay before the splash, 3.5 seconds for "jungle" and 7 for "fire"; any other
// word ends the sequence with no ad and no load.
Sequence scriptTest::transporter(std::string chaine) {
    if (chaine == "jungle") co_await wait(3.5);
    else if (chaine == "fire") co_await wait(7);
    else co_return;
    ShowInterstitialAd();
    // A shown ad loads the splash from its close handler.
    if (!showads()) scenes().load(names::kLevel1Splash);
}

// Takes a door number from 1. A number outside the table skips the wait and the move, but the two
// sphere steps at the end still run.
Sequence scriptTest::transporterforbiddenworld(int k) {
    if (k >= 1 && k <= static_cast<int>(level().doors.size())) {
        co_await wait(2.1);
        const Door& door = level().doors[static_cast<std::size_t>(k - 1)];
        const DoorUse& use = kDoorUses[k - 1];
        transform().setPosition(door.landing);
        transform().setEulerAngles(door.euler);
        if (use.intro) {
            (this->*use.intro).setActive(true);
            // The game stands still behind the intro until ResumeFromMazeIntro() sets the scale
            // back to 1.
            gameTime().setTimeScale(0);
            if (use.hideMinimap) minimap.setActive(false);
        } else {
            minimap.setActive(true);
        }
    }
    findSpheres();
    restSpheres();
}

// Hides all three intros, so it need not know which door was used.
void scriptTest::ResumeFromMazeIntro() {
    maze1start.setActive(false);
    maze2start.setActive(false);
    maze3start.setActive(false);
    initialcanvas.setActive(true);
    gameTime().setTimeScale(1);
}

// Each round counts the time it really waited, so the blink ends after `duration` seconds
// whatever the frame rate.
Sequence scriptTest::DoBlinks(float duration, float blinkTime) {
    double left = duration;
    while (left > 0) {
        if (Renderer* r = object().get<Renderer>()) r->setEnabled(!r->enabled());
        const double before = gameTime().time();
        co_await wait(blinkTime);
        left -= gameTime().time() - before;
    }
    // An odd number of toggles would leave the hero invisible: 3 seconds at 0.2 is about 15
    // rounds, so the renderer is switched on whatever the last round did.
    if (Renderer* r = object().get<Renderer>()) r->setEnabled(true);
}

// Five rounds of two 0.1 second waits take about a second and leave the renderer at colorEnd, not
// at the colour it had before.
Sequence scriptTest::Flasher() {
    for (int round = 0; round < 5; ++round) {
        if (Renderer* r = rend.get()) r->color = colorStart;
        co_await wait(0.1);
        if (Renderer* r = rend.get()) r->color = colorEnd;
        co_await wait(0.1);
    }
}

Sequence scriptTest::animFinsh() {
    co_await wait(1.5);
    AnimStart("win");
}

Sequence scriptTest::passageNextScene() {
    co_await wait(0.5);
    ShowInterstitialAd();
    // Asked after the interstitial, so this request wins over the fallback's splash request.
    scenes().load(names::kLoadingScene);
    statics<FinishLevelStatics>().b_var = false;
}

}  // namespace gold
