/*
 * Plays the game with random input drawn from a seed and stops once an invariant breaks. The entry
 * function sets up the run, plays the prelude and hands over to a player, whose loop settles due
 * releases, sometimes throws one input, steps the engine one frame and then runs the checks. Each
 * input is logged before it is carried out, which feeds the counts, the digest and the short
 * history shown on failure. The player also sets the simulated ad networks and throws new
 * behaviour for them as ads are requested or shown. State tied to a scene or a launch is cleared
 * when either changes.
 */
#include "app/monkey/Monkey.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <sstream>

#include "app/autoplay/RunHash.h"
#include "app/monkey/LevelChecks.h"
#include "app/monkey/MonkeyChecks.h"
#include "game/core/Catalog.h"
#include "engine/Dispatch.h"
#include "engine/Engine.h"
#include "engine/services/DeviceServices.h"
#include "game/ads/PlacementTexts.h"
#include "game/core/GameState.h"
#include "game/hero/FixedButton.h"
#include "platform/CharacterMotor.h"
#include "platform/Joystick.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Widgets.h"

namespace gold {

namespace {

// The monkey's own dice, apart from the game's generator so its throws never shift the game's,
// and the same on every standard library.
class Dice {
public:
    // The xor keeps seed 0 from starting at state 0. The arithmetic in next() is unsigned and 64
    // bits wide, so overflow wraps and is well defined.
    explicit Dice(std::uint64_t seed) : s_(seed ^ 0x6a09e667f3bcc909ull) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // n must not be 0, since the remainder would divide by zero. Code that calls pick has to rule
    // out an empty list first.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    // The top 53 bits fit a double exactly, and scaling by 2 to the power -53 puts the result from
    // 0 up to, but not including, 1. So chance(0) never comes true and chance(1) always does.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double between(double a, double b) { return a + (b - a) * unit(); }
    bool chance(double p) { return unit() < p; }
    template <class T>
    T& pick(std::vector<T>& v) { return v[below(v.size())]; }

private:
    std::uint64_t s_;
};

// What a finger or a hand can reach in the scene now, gathered when an input is due.
struct Reach {
    std::vector<Button*> buttons;        // can be pressed
    std::vector<SceneObject*> tappable;  // an enabled collider and a script
    std::vector<SceneObject*> widgets;   // a screen rectangle and a script: pads, fields, buttons
    std::vector<SceneObject*> things;    // colliders the hero may meet
    Joystick* joystick = nullptr;
    SceneObject* jumpButton = nullptr;
    SceneObject* hero = nullptr;
};

bool hasStartedScript(const SceneObject& o) {
    for (auto& c : o.components())
        if (Script* s = c->asScript(); s && s->started() && s->enabled()) return true;
    return false;
}

bool hasEnabledCollider(const SceneObject& o) {
    for (Collider* c : o.getAll<Collider>())
        if (c->enabled()) return true;
    return false;
}

bool isTrigger(const SceneObject& o) {
    for (Collider* c : o.getAll<Collider>())
        if (c->enabled() && c->isTrigger()) return true;
    return false;
}

constexpr Vec2 kScreen{1280, 720};

// The anchor is a fraction of the whole screen and the offset is added in pixels; parents are not
// consulted. Anchor (0.5, 0.5), offset (100, 0) and size (200, 80) give the centre (740, 360), so
// x falls from 640 to 840 and y from 320 to 400. An object without a rectangle gets the middle of
// the screen and uses up no throws.
Vec2 rectPoint(const SceneObject& o, Dice& dice) {
    const WidgetRect* r = o.get<WidgetRect>();
    if (!r) return {kScreen.x / 2, kScreen.y / 2};
    Vec2 c{r->anchor.x * kScreen.x + r->offset.x, r->anchor.y * kScreen.y + r->offset.y};
    return {c.x + static_cast<float>(dice.between(-0.5, 0.5)) * r->size.x, c.y + static_cast<float>(dice.between(-0.5, 0.5)) * r->size.y};
}

// The log, and through it the digest, sees two decimals, while the game gets the value unrounded.
std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// The game's device clock at the start of every launch: a fixed morning, so reminders and
// anything else read from the clock repeat.
DeviceClock::time_point monkeyClock(std::uint64_t seed, std::uint64_t frame, double frameTime) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 23;
    tm.tm_hour = 8;
    tm.tm_isdst = -1;
    auto base = DeviceClock::from_time_t(std::mktime(&tm));
    // The seed moves the start by 0 to 719 minutes, and the frame adds the time already played, so
    // a later launch begins later. Seed 725, frame 600 and 1/60 s a frame give about 08:05:10
    // local time.
    return base + std::chrono::minutes(seed % 720) + std::chrono::milliseconds(static_cast<long long>(frame * frameTime * 1000));
}

// Carries one run from its first launch to its report. The choices all draw from the one dice_, so
// adding, dropping or reordering a single throw changes everything after it for the same seed. The
// configuration is kept by reference and must outlive the player.
class Player {
public:
    Player(ScenarioRun& run, const MonkeyConfig& config, std::shared_ptr<ErrorWatch> errors, std::vector<ScenarioStep> standIns)
        : run_(run), config_(config), standIns_(std::move(standIns)), dice_(config.seed), errors_(std::move(errors)),
          checks_(config.graceFrames, config.stoppedFrames) {}

    MonkeyReport play();

private:
    // Asked of the run at each use and not stored, because a relaunch starts the game anew.
    Engine& engine() { return run_.engine(); }
    void record(const std::string& kind, const std::string& text);
    void fail(const Broken& b);
    void onNewLaunch();
    void onSceneChange();
    void act();
    Reach gather();
    void press(Reach& r);
    void tap(Reach& r);
    void finger(Reach& r);
    void joystick(Reach& r);
    void jump(Reach& r);
    void meet(Reach& r);
    void network();
    void closeAd();
    void relaunch(const char* why);
    void rollPrimary(bool fill, bool viewer);
    void rollFallback();
    void applyAds();
    void watchAds();
    void endMeetings();
    void endScreenTap(bool now);

    ScenarioRun& run_;
    const MonkeyConfig& config_;
    std::vector<ScenarioStep> standIns_;  // the prelude's stand-ins, for every launch
    Dice dice_;
    std::shared_ptr<ErrorWatch> errors_;
    MonkeyChecks checks_;
    LevelChecks levels_;
    MonkeyReport report_;
    std::uint64_t frame_ = 0;
    std::deque<std::string> history_;

    // The current launch.
    std::uint32_t sceneId_ = 0;
    // One finger resting on a widget. The reference turns empty once the object is gone, and
    // finger() then forgets the entry.
    struct Finger {
        int id;
        ObjectRef on;
        Vec2 at;
    };
    std::vector<Finger> fingers_;
    bool jumpHeld_ = false;
    // Differs from ids 1 and 2, which finger() gives out, so ending a screen tap cannot lift a
    // finger that rests on a widget.
    static constexpr int kScreenFinger = 3;
    std::optional<std::uint64_t> screenTapEnds_;
    struct Meeting {
        ObjectRef hero, thing;
        std::uint64_t endsAt;
    };
    std::vector<Meeting> meetings_;

    // The simulated networks as the monkey last set them; a relaunch keeps the device.
    PrimaryAdSimConfig primary_;
    FallbackAdSimConfig fallback_;
    bool adsRolled_ = false;
    // Counts as of the last look; watchAds takes a rise above them as a new request or a new show.
    std::size_t primaryRequests_ = 0, primaryShows_ = 0, fallbackShows_ = 0;
    Reachability reachability_ = Reachability::ViaLocalAreaNetwork;
};

// Call it before carrying out the input, so that a failure the input causes finds it in the
// history. The digest takes in the whole line with its frame number, so the same input one frame
// later gives another digest. Ad throws, finger lifts and contact ends pass through here too and
// count as inputs.
void Player::record(const std::string& kind, const std::string& text) {
    ++report_.inputs;
    ++report_.inputsByKind[kind];
    std::string line = "frame " + std::to_string(frame_) + ": " + text;
    for (char c : line) report_.digest = (report_.digest ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    history_.push_back(std::move(line));
    // Trimmed after the push, so the newest lines stay. With inputsShown at 0 the history is
    // always empty and a failure prints "none".
    if (history_.size() > config_.inputsShown) history_.pop_front();
}

// Clearing held is what ends the loop in play(); the message is put together here while the engine
// is still in the scene that broke.
void Player::fail(const Broken& b) {
    report_.held = false;
    report_.invariant = b.invariant;
    std::ostringstream m;
    m << "monkey: invariant \"" << b.invariant << "\" broken at frame " << frame_ << " (seed " << config_.seed << ", scene "
      << engine().current() << "): " << b.detail << "\n  last inputs:";
    if (history_.empty()) m << " none";
    for (auto& h : history_) m << "\n    " << h;
    if (!config_.replay.empty()) m << "\n  replay: " << config_.replay;
    report_.failure = m.str();
}

MonkeyReport Player::play() {
    // Must come before onNewLaunch, which already records the first ad throws into the digest.
    report_.digest = 0xcbf29ce484222325ull;
    run_.ensureStarted();
    onNewLaunch();
    for (frame_ = 0; frame_ < config_.frames && report_.held; ++frame_) {
        // A relaunch resets the stored scene id, so it has to come before the scene test on the
        // next line, which then sees the new launch's scene as a change.
        if (engine().quitRequested()) relaunch("the game quit");
        if (sceneId_ != engine().sceneId()) onSceneChange();
        endMeetings();
        endScreenTap(false);
        // About four inputs a second.
        if (dice_.chance(1.0 / 15)) act();
        // Catches what the input itself logged, before the frame can add to it. Leaving here means
        // this frame is not counted in the report.
        if (auto e = errors_->takeUnexcused()) {
            fail({"no error log line unless an input caused it", "the game logged the error \"" + *e + "\""});
            break;
        }
        engine().step();
        ++report_.frames;
        ++report_.framesByScene[engine().current()];
        // Has to run between the step and the error check: it excuses the error line expected from
        // each fallback ad that was set to fail.
        watchAds();
        if (auto e = errors_->takeUnexcused()) {
            fail({"no error log line unless an input caused it", "the game logged the error \"" + *e + "\""});
            break;
        }
        // The level checks run only in frames where the general checks hold, so one frame reports
        // one of the two.
        if (auto b = checks_.check(engine())) fail(*b);
        else if (auto l = levels_.check(engine())) fail(*l);
    }
    // Where the run ended, and what the shared generator would give next (without drawing): the
    // seed reaches both only through the game's own draws.
    Random next = rng();
    char draws[64];
    std::snprintf(draws, sizeof draws, " %016llx %.9g", static_cast<unsigned long long>(next.next()),
                  static_cast<double>(next.range(0.0f, 1.0f)));
    // Filled in for broken runs as well as for held ones, since a failure only ends the loop
    // early.
    report_.endState = runHash(engine()) + draws;
    return report_;
}

// A new process: the device clock starts where the run is, the networks behave as last set.
void Player::onNewLaunch() {
    // Zero stands for no scene seen yet, so the loop treats whatever scene is running as a change.
    sceneId_ = 0;
    fingers_.clear();
    meetings_.clear();
    jumpHeld_ = false;
    screenTapEnds_.reset();
    checks_.reset();
    levels_.reset();
    auto* d = engine().module<DeviceServices>();
    if (!d) return;
    d->setClock(monkeyClock(config_.seed, frame_, engine().config().frameTime));
    // Thrown at the first launch only. The configurations are read from the device first, so
    // settings the throws do not touch keep the values they had, for instance from the prelude.
    // Later launches get the stored copies back through applyAds.
    if (!adsRolled_) {
        primary_ = d->primary().config();
        fallback_ = d->fallback().config();
        rollPrimary(true, true);
        rollFallback();
        adsRolled_ = true;
    }
    d->setReachability(reachability_);
    applyAds();
    // Requests and fallback shows made while starting up become the baseline and do not count as
    // new. Primary shows start from 0, so an ad that is already up is noticed at the first look.
    primaryRequests_ = d->primary().requests().size();
    primaryShows_ = 0;
    fallbackShows_ = d->fallback().shown().size();
}

void Player::onSceneChange() {
    sceneId_ = engine().sceneId();
    // Whatever a finger was on went with the old scene.
    for (auto& f : fingers_) input().endTouch(f.id);
    fingers_.clear();
    meetings_.clear();
    jumpHeld_ = false;
    // The scene's name goes into the digest too, so two runs with equal inputs but different scene
    // changes differ.
    for (char c : engine().current()) report_.digest = (report_.digest ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
}

// Walks all active objects, whichever scene they belong to. The pointers are good only for the
// input being thrown, which is why act() gathers afresh each time. The first started joystick and
// jump button win, and a missing one stays null so that its input passes.
Reach Player::gather() {
    Reach r;
    engine().objects().forEach([&](SceneObject& o) {
        if (!o.activeInTree()) return;
        for (Button* b : o.getAll<Button>())
            if (b->interactable && b->enabled()) r.buttons.push_back(b);
        const bool scripted = hasStartedScript(o);
        const bool collider = hasEnabledCollider(o);
        if (collider && scripted) r.tappable.push_back(&o);
        if (scripted && o.get<WidgetRect>()) r.widgets.push_back(&o);
        if (!r.joystick)
            if (Joystick* j = o.get<Joystick>(); j && j->started()) r.joystick = j;
        if (!r.jumpButton)
            if (FixedButton* b = o.get<FixedButton>(); b && b->started()) r.jumpButton = &o;
        // The hero is the first object with a motor or the player tag and is kept out of things,
        // so he is never made to meet himself. Later objects that match are ordinary things if
        // they have a collider.
        if (!r.hero && (o.get<CharacterMotor>() || o.tag() == names::kTagPlayer)) r.hero = &o;
        else if (collider) r.things.push_back(&o);
    });
    return r;
}

void Player::act() {
    Reach r = gather();
    // Kinds by weight; one with nothing to act on passes the turn.
    const std::size_t roll = dice_.below(1000);
    // The limits are running totals out of 1000: 300 for press, 80 for tap, 120 for finger, 220
    // for joystick, 120 each for jump and meet, 15 for network and 24 for closeAd. The one roll
    // left relaunches one time in ten, so about once in 10,000 turns.
    if (roll < 300) press(r);
    else if (roll < 380) tap(r);
    else if (roll < 500) finger(r);
    else if (roll < 720) joystick(r);
    else if (roll < 840) jump(r);
    else if (roll < 960) meet(r);
    else if (roll < 975) network();
    else if (roll < 999) closeAd();
    else if (dice_.chance(0.1)) relaunch("the player starts the game again");
}

void Player::press(Reach& r) {
    if (r.buttons.empty()) return;
    Button* b = dice_.pick(r.buttons);
    record("press", "press " + b->object().name());
    // gather() does not look at what a button is bound to, so one whose target is absent gets this
    // far and is reported here.
    if (!b->press())
        fail({"every shown button does something",
              "the button \"" + b->object().name() + "\" is bound to " + b->targetScript + "." + b->operation + " on \"" +
                  (b->targetObject.empty() ? b->object().name() : b->targetObject) + "\", which is not there"});
}

// On an object a finger can hit, or anywhere on the screen (a touch and the mouse, lifted a
// moment later), which is what "tap to go on" screens wait for.
void Player::tap(Reach& r) {
    if (!r.tappable.empty() && dice_.chance(0.5)) {
        SceneObject* o = dice_.pick(r.tappable);
        record("tap", "tap " + o->name());
        dispatch::tap(*o);
        return;
    }
    // There is a single screen finger, so a new touch waits until the last one has been lifted.
    if (screenTapEnds_) return;
    // Braces fix the order of the two throws, x before y. As arguments in a plain function call
    // their order would be left to the compiler, and one seed could give different runs.
    const Vec2 at{static_cast<float>(dice_.between(0, kScreen.x)), static_cast<float>(dice_.between(0, kScreen.y))};
    record("tap", "touch down " + std::to_string(kScreenFinger) + " " + fmt(at.x) + " " + fmt(at.y) + "; mouse down");
    input().setTouch({kScreenFinger, at});
    input().moveMouse(at);
    input().pressMouse(0);
    // The touch lasts 1 to 12 frames: put down at frame 100 with a throw of 0 it ends at 101, with
    // 11 at 112.
    screenTapEnds_ = frame_ + 1 + dice_.below(12);
}

void Player::endScreenTap(bool now) {
    if (!screenTapEnds_ || (!now && *screenTapEnds_ > frame_)) return;
    screenTapEnds_.reset();
    if (!now) record("tap", "touch up " + std::to_string(kScreenFinger) + "; mouse up");
    input().endTouch(kScreenFinger);
    input().releaseMouse(0);
}

// Two fingers at most: one goes down on a widget, moves, and goes up.
void Player::finger(Reach& r) {
    std::erase_if(fingers_, [](const Finger& f) { return !f.on; });
    // A finger already down is used when there are two, when no widget is there to take another,
    // or 7 times in 10 otherwise. Half of those turns move it and half lift it.
    if (!fingers_.empty() && (fingers_.size() == 2 || r.widgets.empty() || dice_.chance(0.7))) {
        Finger& f = dice_.pick(fingers_);
        SceneObject* o = f.on.get();
        if (dice_.chance(0.5)) {
            f.at = f.at + Vec2{static_cast<float>(dice_.between(-120, 120)), static_cast<float>(dice_.between(-120, 120))};
            record("finger", "touch down " + std::to_string(f.id) + " " + fmt(f.at.x) + " " + fmt(f.at.y) + " (moves on " + o->name() + ")");
            input().setTouch({f.id, f.at});
            return;
        }
        record("finger", "pointer up " + o->name() + " (touch " + std::to_string(f.id) + ")");
        // Copied out first, because erasing from the vector leaves f pointing at another finger or
        // past the end.
        const int id = f.id;
        const Vec2 at = f.at;
        std::erase_if(fingers_, [id](const Finger& g) { return g.id == id; });
        input().endTouch(id);
        dispatch::pointerUp(*o, {id, at});
        return;
    }
    if (r.widgets.empty()) return;
    SceneObject* o = dice_.pick(r.widgets);
    // With at most one finger down, this picks the id it does not hold: after finger 1 of the pair
    // is lifted, the remaining one has id 2 and the new one gets 1.
    const int id = fingers_.empty() || fingers_[0].id != 1 ? 1 : 2;
    const Vec2 at = rectPoint(*o, dice_);
    record("finger", "pointer down " + o->name() + " (touch " + std::to_string(id) + " at " + fmt(at.x) + " " + fmt(at.y) + ")");
    fingers_.push_back({id, ObjectRef(o), at});
    input().setTouch({id, at});
    dispatch::pointerDown(*o, {id, at});
}

void Player::joystick(Reach& r) {
    if (!r.joystick) return;
    // A held stick is let go one time in four; otherwise it is moved to a new place without a
    // release in between.
    if (r.joystick->held() && dice_.chance(0.25)) {
        record("joystick", "joystick release");
        r.joystick->release();
        return;
    }
    const Vec2 at{static_cast<float>(dice_.between(-1.3, 1.3)), static_cast<float>(dice_.between(-1.3, 1.3))};
    record("joystick", "joystick " + fmt(at.x) + " " + fmt(at.y));
    r.joystick->hold(at);
}

void Player::jump(Reach& r) {
    if (!r.jumpButton) return;
    // Press and release alternate, so the two stay paired within a scene. The flag is cleared on a
    // scene change or a new launch, which makes the first jump there a press.
    jumpHeld_ = !jumpHeld_;
    record("jump", jumpHeld_ ? "jump press" : "jump release");
    if (jumpHeld_) dispatch::pointerDown(*r.jumpButton, {});
    else dispatch::pointerUp(*r.jumpButton, {});
}


// The hero walks into something of the scene: a trigger volume, or a solid he touches for a
// moment. Random walking alone reaches little of a level.
void Player::meet(Reach& r) {
    if (!r.hero || r.things.empty()) return;
    // Half the time a trigger volume: the finish, waters, doors and the like are few among the solids.
    std::vector<SceneObject*> triggers;
    for (SceneObject* o : r.things)
        if (isTrigger(*o)) triggers.push_back(o);
    // With no triggers the first test fails and no chance is thrown. The second pick is from all
    // things and can land on a trigger too, hence the test that follows.
    SceneObject* thing = !triggers.empty() && dice_.chance(0.5) ? dice_.pick(triggers) : dice_.pick(r.things);
    if (isTrigger(*thing)) {
        record("meet", "trigger enter " + thing->name() + " " + r.hero->name());
        dispatch::meet(*thing, *r.hero, dispatch::ContactKind::Trigger);
        return;
    }
    record("meet", "contact begin " + r.hero->name() + " " + thing->name());
    // The end falls 1 to 30 frames later and is sent by endMeetings. A trigger gets only its enter
    // and no entry here.
    meetings_.push_back({ObjectRef(r.hero), ObjectRef(thing), frame_ + 1 + dice_.below(30)});
    dispatch::meet(*r.hero, *thing, dispatch::ContactKind::Begin);
}

void Player::endMeetings() {
    for (std::size_t i = 0; i < meetings_.size();) {
        // Taken as a copy because the entry is erased before the contact end is sent. After an
        // erase the index stays put, since the next meeting has moved into its place. If either
        // object is gone or inactive, the meeting is dropped without a contact end.
        Meeting m = meetings_[i];
        if (m.endsAt > frame_) {
            ++i;
            continue;
        }
        meetings_.erase(meetings_.begin() + static_cast<std::ptrdiff_t>(i));
        SceneObject* hero = m.hero.get();
        SceneObject* thing = m.thing.get();
        if (!hero || !thing || !hero->activeInTree() || !thing->activeInTree()) continue;
        record("meet", "contact end " + hero->name() + " " + thing->name());
        dispatch::meet(*hero, *thing, dispatch::ContactKind::End);
    }
}

void Player::network() {
    static constexpr Reachability kAll[] = {Reachability::NotReachable, Reachability::ViaCarrierData,
                                            Reachability::ViaLocalAreaNetwork};
    static constexpr const char* kNames[] = {"none", "carrier", "lan"};
    const std::size_t i = dice_.below(3);
    // Remembered as well as applied, so that onNewLaunch can set the same state on the next
    // launch.
    reachability_ = kAll[i];
    record("network", std::string("network reachability ") + kNames[i]);
    if (auto* d = engine().module<DeviceServices>()) d->setReachability(reachability_);
}

// The viewer leaves the ad on screen: one left on by a manual viewer would never end, and any
// other may be cut short.
void Player::closeAd() {
    auto* d = engine().module<DeviceServices>();
    if (!d) return;
    // A primary ad is closed ahead of a fallback one, and with neither on screen nothing is
    // recorded.
    if (d->primary().showingCount() > 0) {
        const bool watched = dice_.chance(0.5);
        record("ads", watched ? "ads close watched" : "ads close closed");
        d->primary().closeShown(watched);
    } else if (d->fallback().showing()) {
        static constexpr FallbackShowResult kAll[] = {FallbackShowResult::Finished, FallbackShowResult::Skipped,
                                                      FallbackShowResult::Failed};
        static constexpr const char* kNames[] = {"finished", "skipped", "failed"};
        const std::size_t i = dice_.below(3);
        record("ads", std::string("ads fallback close ") + kNames[i]);
        // A close as failed is expected to log this text, so it is excused before the close.
        if (kAll[i] == FallbackShowResult::Failed) errors_->excuse(adtexts::kAdFailedToBeShown);
        d->fallback().closeShown(kAll[i]);
    }
}

void Player::relaunch(const char* why) {
    record("relaunch", std::string("relaunch (") + why + ")");
    run_.relaunch();
    run_.run(standIns_, "the stand-ins");
    run_.ensureStarted();
    onNewLaunch();
}

void Player::rollPrimary(bool fill, bool viewer) {
    if (fill) {
        primary_.fill = dice_.chance(0.7);
        // The per-id lists are emptied so that the thrown fill is the only answer left in the
        // configuration.
        primary_.fillIds.clear();
        primary_.noFillIds.clear();
        primary_.loadDelay = dice_.between(0.05, 3);
        record("ads", std::string("ads fill ") + (primary_.fill ? "yes" : "no") + "; ads load-delay " + fmt(primary_.loadDelay));
    }
    if (viewer) {
        const std::size_t v = dice_.below(10);
        // Of ten throws, 0 to 5 watch to the end, 6 to 8 close early and 9 leaves the ad to
        // closeAd.
        primary_.viewer = v < 6 ? AdViewerEnd::WatchedToEnd : v < 9 ? AdViewerEnd::ClosedEarly : AdViewerEnd::Manual;
        primary_.viewSeconds = dice_.between(0.1, 6);
        // Indexed by the enum's value, so these names must stay in the order in which AdViewerEnd
        // declares its values.
        static constexpr const char* kNames[] = {"watched", "closed", "manual"};
        record("ads", std::string("ads viewer ") + kNames[static_cast<int>(primary_.viewer)] + " " + fmt(primary_.viewSeconds));
    }
}

void Player::rollFallback() {
    fallback_.fill = dice_.chance(0.8);
    fallback_.readyDelay = dice_.between(0.1, 3);
    fallback_.manual = dice_.chance(0.1);
    const std::size_t v = dice_.below(10);
    // Six in ten finish, two are skipped and two fail. The result is thrown even when manual is
    // set, so the number of throws stays the same; the log then says "manual" in its place.
    fallback_.result = v < 6 ? FallbackShowResult::Finished : v < 8 ? FallbackShowResult::Skipped : FallbackShowResult::Failed;
    static constexpr const char* kNames[] = {"finished", "skipped", "failed"};
    record("ads", std::string("ads fallback fill ") + (fallback_.fill ? "yes" : "no") + "; ads fallback result " +
                      (fallback_.manual ? "manual" : kNames[static_cast<int>(fallback_.result)]));
}

void Player::applyAds() {
    if (auto* d = engine().module<DeviceServices>()) {
        d->primary().config() = primary_;
        d->fallback().config() = fallback_;
    }
}

// Each ad gets its own behaviour: the next one is thrown as soon as one is asked for or shown.
void Player::watchAds() {
    auto* d = engine().module<DeviceServices>();
    if (!d) return;
    const std::size_t requests = d->primary().requests().size();
    const std::size_t shows = d->primary().showingCount();
    const std::size_t fallbackShows = d->fallback().shown().size();
    const bool requested = requests > primaryRequests_;
    const bool shown = shows > primaryShows_;
    // Reads the result that was in force when the ad was shown, so it has to come before
    // rollFallback replaces it. A manual ad is left out because closeAd excuses its failure
    // itself.
    if (fallbackShows > fallbackShows_ && !fallback_.manual && fallback_.result == FallbackShowResult::Failed)
        for (std::size_t i = fallbackShows_; i < fallbackShows; ++i) errors_->excuse(adtexts::kAdFailedToBeShown);
    const bool fallbackShown = fallbackShows > fallbackShows_;
    // A request throws a new fill and delay, a show throws a new viewer, and both may happen in
    // one frame. The stored counts are then set to the present ones, so a drop in primary shows
    // lets the next rise count.
    if (requested || shown) rollPrimary(requested, shown);
    if (fallbackShown) rollFallback();
    primaryRequests_ = requests;
    primaryShows_ = shows;
    fallbackShows_ = fallbackShows;
    if (requested || shown || fallbackShown) applyAds();
}

}  // namespace

MonkeyReport playMonkey(const GameOptions& base, const MonkeyConfig& config, const std::vector<ScenarioStep>& prelude,
                        const std::string& preludeName) {
    // A run starts as a new process would, and leaves no device settings behind.
    resetGameState();
    clearDeviceOverrides();
    auto errors = std::make_shared<ErrorWatch>();
    ScenarioActions actions;
    addGameScenarioActions(actions);
    // The run uses this to make its engines, and each gets the same seed and the same ErrorWatch,
    // so the player goes on seeing errors after a relaunch. The lambda holds base, config and
    // errors by reference, which is fine as they all outlive the run.
    ScenarioRun run(
        [&](std::shared_ptr<LogSink> capture) {
            GameOptions o = base;
            o.seed = config.seed;
            o.logSinks.push_back(std::move(capture));
            o.logSinks.push_back(errors);
            return makeGameEngine(o);
        },
        actions);
    MonkeyReport report;
    try {
        if (!prelude.empty()) run.run(prelude, preludeName);
        std::vector<ScenarioStep> standIns;
        for (const ScenarioStep& step : prelude)
            if (step.words.size() > 1 && step.words[0] == "scene" && step.words[1] == "stand-in") standIns.push_back(step);
        Player player(run, config, errors, std::move(standIns));
        report = player.play();
    } catch (...) {
        // The same clean-up as after a normal end, so a prelude or run that throws leaves no
        // overrides or game state to the next one. The exception then goes on to the caller.
        clearDeviceOverrides();
        resetGameState();
        throw;
    }
    clearDeviceOverrides();
    resetGameState();
    return report;
}

// Gives one line, such as "monkey: seed 7, 600 frames, 3 inputs (jump 1, press 2), frames by
// scene: ...". The counts by kind add up to the inputs, as record() raises both together. The
// failure text and the digest are left for the caller to take from the report.
std::string monkeySummary(const MonkeyReport& r, const MonkeyConfig& c) {
    std::ostringstream m;
    m << "monkey: seed " << c.seed << ", " << r.frames << " frames, " << r.inputs << " inputs (";
    bool first = true;
    for (auto& [kind, n] : r.inputsByKind) {
        m << (first ? "" : ", ") << kind << " " << n;
        first = false;
    }
    m << "), frames by scene:";
    for (auto& [scene, n] : r.framesByScene) m << " " << scene << " " << n;
    m << (r.held ? "; every invariant held" : "; an invariant broke");
    return m.str();
}

}  // namespace gold
