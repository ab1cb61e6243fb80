/*
 * Runs the hero's rules in level two. Water zones arrive as triggers, doors and solid hazards as
 * contacts; both kinds of hazard take coins first, then a life, and end the game when neither is
 * left. A lost life or a lost game leads, after a delay, to the splash scene, with the checkpoint
 * kept in StartLevel2Statics so that the next start() can place the hero. update() shows the gold
 * road and starts the ending when the finish flag rises.
 */
#include "game/hero/scriptTest2.h"

#include "game/core/Catalog.h"
#include "game/state/FlowState.h"
#include "game/state/WorldState.h"
#include "platform/Scenes.h"
#include "platform/World.h"

namespace gold {

namespace {

// Whether each door of the level's table hides the minimap where it lands.
constexpr bool kDoorHidesMinimap[] = {true, true, false};

// Ties a water's tag to the sequence that carries the hero off when he has no coins left.
struct Water {
    const char* tag;
    Sequence (scriptTest2::*teleport)();
};
const Water kWaters[] = {
    {"oceanbottleblue", &scriptTest2::transporterblue},
    {"oceanbottlegreen", &scriptTest2::transportergreen},
    {"oceanbottlered", &scriptTest2::transporterred},
    {"ocean", &scriptTest2::transporterocean},
};

ObjectRef tagged(const char* tag) { return world::findWithTag(tag); }

}  // namespace

// The start places pair with the waters' checkpoints: blue stores 1 and leads to door1's landing,
// green 2 to a place of its own, red 3 to door2's landing. Plain ocean stores 0, which has no
// entry.
const HeroLevel& scriptTest2::level() {
    static const HeroLevel kLevel{
        names::kLevel2Splash,
        [] () -> HeroStatics& { return statics<scriptTest2Statics>(); },
        [] () -> int& { return statics<StartLevel2Statics>().a; },
        [] () -> int& { return statics<StartLevel2Statics>().maze; },
        {{"door1", {-509.1f, 0, 2193.1f}, {0.44f, 3.78f, -1.27f}},
         {"door2", {371.7f, 0.69f, 2259.1f}, {0.44f, 0, -1.27f}},
         {"door3", {98.2f, 0, 893.1f}, {0.44f, 3.78f, -1.27f}}},
        {{1, "door1", {}, {}}, {2, nullptr, {-185.6f, 1.2f, 1265.6f}, {0.44f, -73.68f, -1.27f}}, {3, "door2", {}, {}}},
        500,
        nullptr,
        nullptr,
        {"goldroad", "door1", "door2", "door3"},
    };
    return kLevel;
}

scriptTest2::scriptTest2() : HeroScript(level()) {}

Sequence scriptTest2::HideImage(std::string msgcentre) { return hideImage(level(), std::move(msgcentre)); }

void scriptTest2::start() {
    auto& s = statics<scriptTest2Statics>();
    setUpScreen();
    ads.start<scriptTest2>();
    takeOwnComponents();
    findPictures();
    findSharedObjects();
    s.goldroad = tagged("goldroad");
    s.door1 = tagged("door1");
    s.door2 = tagged("door2");
    s.door3 = tagged("door3");
    Barrel = tagged(names::kTagBarrelCoin);
    // The barrel gets its body here, at run time; without a tagged barrel the step is skipped and
    // b_Rigidbody is not set.
    if (SceneObject* barrel = Barrel.get()) {
        b_Rigidbody = &barrel->add<RigidBody>();
        b_Rigidbody->setMass(2);
    }
    hidePictures();
    animCharacter = anim;
    hideSharedCanvases();
    for (const ObjectRef* o : {&s.door1, &s.door2, &s.door3, &s.goldroad}) o->setActive(false);
    findHud();
    s.a = 3;
    showLives();
    placeAtCheckpoint();
    // Every visit starts unfinished, so a finish of an earlier visit does not end this one.
    statics<FinishLevel2Statics>().c_var = false;
    // Reset together with the flag, so the first finish of this visit counts as a change.
    finishSeen_ = false;
}

void scriptTest2::update() {
    // The road appears at 5000 coins and update() does not hide it again if coins are lost later.
    if (statics<EarnCoinStatics>().score >= 5000) statics<scriptTest2Statics>().goldroad.setActive(true);
    guardFall();
    pollNoVideo();
    pollTestKeys();
    // The finish zone raises the flag once; the victory walk and its sound follow it once.
    const bool finished = statics<FinishLevel2Statics>().c_var;
    if (finished && !finishSeen_) {
        startSequence(animFinsh());
        startSequence(soundFinsh());
    }
    // Remembering the last value turns the flag into a single event: false, true, true over three
    // frames starts the sequences on the second frame only.
    finishSeen_ = finished;
}

// Coins shield the hero from the teleport. With 300 coins blue water costs coins and he stays;
// with 0 coins and 2 lives he loses a life and is sent to checkpoint 1; with neither, the game is
// over.
void scriptTest2::onTriggerEnter(const Contact& other) {
    const std::string& tag = other.otherTag();
    const Water* water = nullptr;
    for (const Water& w : kWaters)
        if (tag == w.tag) water = &w;
    if (!water) return;
    // Both counts are taken before coinsLost() or lifeLost() runs, so one entry into the water has
    // one outcome.
    const int held = statics<EarnCoinStatics>().score;
    const int lives = statics<StartLevel2Statics>().a;
    if (held > 0) {  // T1
        coinsLost();
    } else if (held == 0 && lives >= 1) {  // T2
        lifeLost();
        startSequence((this->*water->teleport)());
    } else if (held == 0 && lives == 0) {  // T3
        play(audioClip3);
        lastLifeLost();
    }
}

void scriptTest2::onContactBegin(const Contact& other) {
    const std::string& tag = other.otherTag();
    const auto& doors = level().doors;
    // Counts from 1 to match the door numbers the sequence expects, hence the k - 1 for the table.
    for (int k = 1; k <= static_cast<int>(doors.size()); ++k) {
        if (tag != doors[static_cast<std::size_t>(k - 1)].tag) continue;
        AnimStart("door");
        startSequence(transporterforbiddenworld(k));
    }
    // Doors and all other tags stop here; only these three push the hero and cost him something.
    if (tag != names::kTagSphere && tag != names::kTagOcean && tag != names::kTagFire) return;
    pushObstacle({30, 30, thrust});
    const int held = statics<EarnCoinStatics>().score;
    const int lives = statics<StartLevel2Statics>().a;
    if (held > 0) {  // C1
        coinsLost();
    } else if (held == 0 && lives >= 1) {  // C2
        lifeLost();
        AnimStart("hit2");
        // The checkpoint is not touched, so the hero returns to whichever one was stored before,
        // unlike in lastLifeLost(), which clears it.
        statics<StartLevel2Statics>().lost = true;
        startSequence(transporter("jungle"));
    } else if (held == 0 && lives == 0) {  // C3
        AnimStart("dying");
        play(audioClip3);
        lastLifeLost();
    }
}

// Shared ending for water and solid hazards; the caller plays the sound first. Coins and
// checkpoint go back to 0 before the delayed load, so the next visit does not inherit them.
void scriptTest2::lastLifeLost() {
    auto& flow = statics<StartLevel2Statics>();
    flow.over = true;
    flow.maze = 0;
    flow.stage = 1;
    statics<EarnCoinStatics>().score = 0;
    startSequence(transporter("jungle"));
}

// The splash is asked for whatever the interstitial did.
Sequence scriptTest2::transporter(std::string chaine) {
    if (chaine == "jungle") co_await wait(3.5);
    else if (chaine == "fire") co_await wait(7);
    else co_return;
    ShowInterstitialAd();
    scenes().load(names::kLevel2Splash);
}

// Costs no life itself: onTriggerEnter() has already called lifeLost(). The checkpoint and the
// lost flag are written before the load is requested, ready for the next scene start.
Sequence scriptTest2::colourTeleport(double seconds, int maze) {
    co_await wait(seconds);
    auto& flow = statics<StartLevel2Statics>();
    flow.maze = maze;
    flow.lost = true;
    ShowInterstitialAd();
    scenes().load(names::kLevel2Splash);
}

Sequence scriptTest2::transporterblue() { return colourTeleport(2.1, 1); }
Sequence scriptTest2::transportergreen() { return colourTeleport(2.1, 2); }
Sequence scriptTest2::transporterred() { return colourTeleport(2.1, 3); }
Sequence scriptTest2::transporterocean() { return colourTeleport(1.2, 0); }

// Moves the hero within the running scene, with no load and no change to the checkpoint. A door
// number outside 1 to 3 does nothing.
Sequence scriptTest2::transporterforbiddenworld(int k) {
    if (k < 1 || k > static_cast<int>(level().doors.size())) co_return;
    co_await wait(2.1);
    const Door& door = level().doors[static_cast<std::size_t>(k - 1)];
    transform().setPosition(door.landing);
    transform().setEulerAngles(door.euler);
    // The third door leaves the minimap as it is rather than showing it.
    if (kDoorHidesMinimap[k - 1]) minimap.setActive(false);
}

Sequence scriptTest2::animFinsh() {
    AnimStart("walking");
    co_await wait(3);
    AnimStart("win");
    statics<FinishLevelStatics>().b_var = false;
}

Sequence scriptTest2::soundFinsh() {
    // The win animation starts 3 seconds into animFinsh(), begun in the same frame, so the sound
    // follows it by about 0.3 seconds.
    co_await wait(3.3);
    if (AudioSource* source = statics<scriptTest2Statics>().audio.get()) {
        source->clip = audioClip4;
        source->play();
    }
}

}  // namespace gold
