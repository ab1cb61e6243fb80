/*
 * Holds the hero's setup, lives, checkpoints, fall recovery, messages and loss effects, written
 * once for different levels. The HeroLevel given at construction supplies what varies, such as the
 * life count, the start places and the coin threshold, while st() gives the statics that keep the
 * pictures, texts and sound. The find methods must run before the steps that hide, show or play,
 * because those act on the stored references. Messages run as sequences that wait, swap the
 * canvases and then stop game time.
 */
#include "game/hero/HeroScript.h"

#include "game/core/Catalog.h"
#include "game/state/OfferState.h"
#include "game/state/WorldState.h"
#include "platform/Application.h"
#include "platform/CharacterMotor.h"
#include "platform/Log.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace gold {

namespace {

struct AnimName {
    const char* name;
    const char* state;
};
// Maps the short names that callers use to animator states. Names are compared whole, so "hit"
// plays Hit and never HitOnSide.
constexpr AnimName kAnimations[] = {
    {"dying", "Dying"},     {"hit", "Hit"},         {"hit1", "HitOnSide"}, {"hit2", "HitOnPlace"},
    {"talk1", "Talking1"},  {"talk2", "Talking2"},  {"door", "EnterDoor"}, {"punch", "Punch"},
    {"kick", "Kick"},       {"walking", "Walking"}, {"win", "Victory"},
};

struct TestKey {
    const char* key;
    const char* anim;
};
// The second text is a name from kAnimations, not a state: keypad2 gives "punch", which AnimStart
// turns into Punch.
constexpr TestKey kTestKeys[] = {{"keypad2", "punch"}, {"keypad3", "kick"}, {"keypad4", "walking"}, {"keypad5", "win"}};

// The field is a pointer to member, so one table serves whichever HeroStatics object st() returns.
struct CentrePicture {
    const char* name;
    Ref<PictureWidget> HeroStatics::*field;
};
constexpr CentrePicture kPictures[] = {
    {"messagecentre", &HeroStatics::imglost},
    {"messagecentre1", &HeroStatics::imggotgame},
    {"messagecentre2", &HeroStatics::imglostcoins},
    {"messagecentre3", &HeroStatics::imggameover},
};

ObjectRef tagged(const char* tag) { return world::findWithTag(tag); }

// An empty reference is skipped, so a scene may lack some of the pictures.
void show(const Ref<PictureWidget>& picture, bool on) {
    if (PictureWidget* p = picture.get()) p->setEnabled(on);
}

}  // namespace

HeroScript::HeroScript(const HeroLevel& level) : ads(*this, level.splashScene, level.notReadyLine), level_(level) {}

void HeroScript::onDestroyed() { ads.cleanUp(); }

// A name that is not in the table plays nothing.
void HeroScript::AnimStart(const std::string& name) {
    for (const AnimName& a : kAnimations) {
        if (name != a.name) continue;
        if (Animator* animator = anim.get()) animator->play(a.state);
        return;
    }
}

// --- scene start -------------------------------------------------------------------------

void HeroScript::setUpScreen() {
    app().setOrientation(Orientation::LandscapeLeft);
    app().setTargetFrameRate(60);
}

void HeroScript::takeOwnComponents() {
    m_Rigidbody = object().get<RigidBody>();
    rend = object().get<Renderer>();
    anim = object().get<Animator>();
}

void HeroScript::findPictures() {
    HeroStatics& s = st();
    for (const CentrePicture& p : kPictures) {
        s.*p.field = world::find(p.name).get<PictureWidget>();
    }
}

void HeroScript::findSharedObjects() {
    obstacle = tagged(names::kTagSphere);
    intercanvas = tagged(names::kTagInteraction);
    initialcanvas = tagged(names::kTagCanvasInitial);
    lostcanvas = tagged(names::kTagCanvasLost);
    overcanvas = tagged(names::kTagCanvasOver);
    infocanvas = tagged(names::kTagCanvasInfo);
    morecoinscanvas = tagged(names::kTagCanvasGetMoreCoins);
    minimap = tagged(names::kTagMinimap);
}

// Acts on the references that findPictures stored, so it has to come after it.
void HeroScript::hidePictures() {
    HeroStatics& s = st();
    for (const CentrePicture& p : kPictures) show(s.*p.field, false);
}

// Needs findSharedObjects first. Of the canvases found there only the play canvas is left on; the
// obstacle and the minimap are not touched.
void HeroScript::hideSharedCanvases() {
    for (const ObjectRef* o : {&intercanvas, &lostcanvas, &overcanvas, &infocanvas, &morecoinscanvas}) o->setActive(false);
    initialcanvas.setActive(true);
}

void HeroScript::findHud() {
    HeroStatics& s = st();
    s.audio = object().get<AudioSource>();
    s.party = world::find(names::kRomboCount).get<TextWidget>();
    s.messagealarm = world::find(names::kMessageAlarm).get<TextWidget>();
}

// Caps the level's own count through the reference before showing it: 5 becomes 3 and reads "x3",
// while 2 stays and reads "x2".
void HeroScript::showLives() {
    int& lives = level_.lives();
    if (lives >= 3) {
        st().i = 1;
        lives = 3;
    }
    writeLives(lives);
}

void HeroScript::writeLives(int lives) {
    HeroStatics& s = st();
    s.rombo = livesText(lives);
    if (TextWidget* t = s.party.get()) t->text = s.rombo;
}

// Compares the text of the tags, not their pointers. The result points into doors rather than to a
// copy, and is null when no door has the tag.
const Door* HeroLevel::door(const char* tag) const {
    for (const Door& d : doors)
        if (std::string_view(d.tag) == tag) return &d;
    return nullptr;
}

// A start place that names a door takes that door's landing and angles, so the two cannot drift
// apart. With no door named, or none found, the place's own values are used.
std::pair<Vec3, Vec3> HeroLevel::placeOf(const StartPlace& p) const {
    if (p.door)
        if (const Door* d = door(p.door)) return {d->landing, d->euler};
    return {p.position, p.euler};
}

// The first entry for the checkpoint wins; with no entry the hero stays where he is.
void HeroScript::placeAtCheckpoint() {
    const int checkpoint = level_.checkpoint();
    for (const StartPlace& p : level_.startPlaces) {
        if (p.checkpoint != checkpoint) continue;
        auto [position, euler] = level_.placeOf(p);
        transform().setPosition(position);
        transform().setEulerAngles(euler);
        return;
    }
}

// --- polling -----------------------------------------------------------------------------

void HeroScript::pollNoVideo() {
    if (!statics<GetMoreCoinsClassStatics>().novideoads) return;
    st().msgalarm = "novideo";
    startSequence(hideImage(level_, st().msgalarm));
}

void HeroScript::pollTestKeys() {
    for (const TestKey& k : kTestKeys)
        if (input().keyDown(k.key)) AnimStart(k.anim);
}

// Falling this far below the last place he stood, with no ground under him, is out of the world.
constexpr float kFallDepth = 5.0f;
// How far down the fall check looks for ground before it treats the drop as bottomless.
constexpr float kGroundSearch = 1000.0f;
constexpr float kFreshGround = 0.5f;

// Remembers where the hero last stood and puts him back there after a bottomless fall. With
// lastGround_.y at 2, the fall check begins once he is down to -3. Before he has stood anywhere
// there is no place to return to, so nothing happens.
void HeroScript::guardFall() {
    const Vec3 p = transform().position();
    const CharacterMotor* motor = object().get<CharacterMotor>();
    const bool grounded = motor && motor->isGrounded();
    // Standing within half a metre of the last ground he stood on, that place is as good a one
    // to come back to: no ray every frame while he walks.
    if (grounded && stood_ && (p - lastGround_).length() < kFreshGround) return;
    // The motor's word is a physics step old: after a teleport it may still speak of the last place.
    if (grounded &&
        physics::raycastDown(p + Vec3{0, 0.1f, 0}, 0.4f, physics::kAllLayers, nullptr, &object())) {
        // The ray runs from 0.1 above p to 0.3 below it, so a place is kept only with ground close
        // under him.
        lastGround_ = p;
        stood_ = true;
        return;
    }
    if (!stood_ || p.y > lastGround_.y - kFallDepth) return;
    // A door's landing far below is not a fall: there is ground under him.
    if (physics::raycastDown(p, kGroundSearch, physics::kAllLayers, nullptr, &object())) return;
    transform().setPosition(lastGround_);
    // Without this the speed gained in the fall would carry on from the restored place.
    if (RigidBody* body = m_Rigidbody.get()) body->setVelocity({});
    logger().info("The hero fell out of the world and is back where he last stood");
}

// --- feedback ----------------------------------------------------------------------------

Sequence HeroScript::hideImage(const HeroLevel& level, std::string msgcentre) {
    return hideCentrePicture(level.statics, level.noVideoPicture, std::move(msgcentre));
}

// The text is taken by value because the sequence outlives the call: a reference to the caller's
// string could dangle after the wait.
Sequence HeroScript::DisplayText(std::string txt) {
    co_await wait(0.1);
    HeroStatics& s = st();
    s.msgalarm = std::move(txt);
    if (TextWidget* t = s.messagealarm.get()) t->text = s.msgalarm;
}

Sequence HeroScript::HideText() {
    co_await wait(6);
    HeroStatics& s = st();
    s.msgalarm.clear();
    if (TextWidget* t = s.messagealarm.get()) t->text = s.msgalarm;
}

// The choice is made when the hero meets the sage; the message comes up 3.5 s later.
Sequence HeroScript::CanvasMessageDisplay() {
    // Selects the sage's message. Bottles are tested before coins, so three bottles give 2 even
    // when the coins would be enough for 1; with neither it stays 0.
    int which = 0;
    if (statics<EarnBottlesStatics>().bottle >= 3) {
        AnimStart("talk1");
        which = 2;
    } else if (statics<EarnCoinStatics>().score >= level_.sageCoinThreshold) {
        AnimStart("talk2");
        which = 1;
    } else {
        AnimStart("talk1");
    }
    co_await wait(3.5);
    initialcanvas.setActive(false);
    sageMessage(which).setActive(true);
    gameTime().setTimeScale(0);
}

Sequence HeroScript::CanvasLostDisplay() {
    co_await wait(3.5);
    initialcanvas.setActive(false);
    lostcanvas.setActive(true);
    gameTime().setTimeScale(0);
    GameIsPaused = true;
}

// Follows the same steps as CanvasLostDisplay, but with a longer wait and the over canvas.
Sequence HeroScript::CanvasOverDisplay() {
    co_await wait(6);
    initialcanvas.setActive(false);
    overcanvas.setActive(true);
    gameTime().setTimeScale(0);
    GameIsPaused = true;
}

// --- rule steps --------------------------------------------------------------------------

void HeroScript::play(const AudioClip& clip) {
    AudioSource* source = st().audio.get();
    if (!source) return;
    source->clip = clip;
    source->play();
}

// rb is looked up anew at each push and becomes null when the obstacle is gone, so an old body is
// not pushed by mistake.
void HeroScript::pushObstacle(Vec3 impulse) {
    SceneObject* o = obstacle.get();
    rb = o ? o->get<RigidBody>() : nullptr;
    if (RigidBody* body = rb.get()) body->addForce(impulse, ForceMode::Impulse);
}

// The score is set to zero before the text is built from it, so the counter reads "0 coins ".
void HeroScript::coinsLost() {
    auto& coins = statics<EarnCoinStatics>();
    coins.score = 0;
    HeroStatics& s = st();
    show(s.imglostcoins, true);
    play(audioClip2);
    s.msgalarm = "lostcoins";
    startSequence(hideImage(level_, s.msgalarm));
    resultat = std::to_string(coins.score) + " coins ";
    if (TextWidget* t = coins.counter.get()) t->text = resultat;
    showCoin(coins.other1.get());
}

// lives() gives a reference, so the level's own count goes down: 3 becomes 2 and the text reads
// "x2". The clock is cleared as well.
void HeroScript::lifeLost() {
    int& lives = level_.lives();
    --lives;
    writeLives(lives);
    play(audioClip1);
    clearClock();
}

// The running timer is zeroed together with the three figures, so that they start again in step.
void HeroScript::clearClock() {
    auto& clock = statics<timeCountStatics>();
    clock.seconds = clock.minutes = clock.hours = 0;
    clock.gameTimer = 0.0f;
}

}  // namespace gold
