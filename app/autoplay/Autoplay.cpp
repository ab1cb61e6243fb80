#include "app/autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <cstdlib>

#include "game/core/Catalog.h"
#include "engine/Dispatch.h"
#include "engine/Engine.h"
#include "engine/ObjectStore.h"
#include "game/hero/FixedButton.h"
#include "game/hero/JoyScript.h"
#include "game/hero/ThirdPersonUserControl.h"
#include "platform/Joystick.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/MainCamera.h"
#include "platform/Time.h"
#include "platform/Widgets.h"
#include "platform/World.h"

namespace gold {

namespace {

// What the bot goes for in each level, in order: an object by name.
struct LevelPlan {
    const char* scene;
    std::vector<std::string> goals;
};
const LevelPlan kPlans[] = {
    {names::kLevel1, {"BottleGreen", "BottleBlue", "BottleRed", "Finish1"}},
    // Between the coins of each world; the finish once they have brought out the gold road.
    {names::kLevel2, {"BottleGreen", "BottleBlue", "BottleRed", "Finish2"}},
};

// What it keeps away from unless it is the goal: hazards, the sage, doors, waters (the sea below),
// and the volumes that set spheres rolling or push.
const std::vector<std::string> kKeepAway{names::kTagFire, names::kTagCube, names::kTagSphere, names::kTagSageman, "door1", "door2", "door3", "door4",
                                         "oceanbottleblue", "oceanbottlegreen", "oceanbottlered",
                                         "UnCheckIsKinematicOnEnter", "ApplyForceOnEnter"};

// Buttons that stop the game until pressed, and what pressing them means.
const std::pair<const char*, const char*> kModalButtons[] = {
    {"Maze1Go", "entered maze one"},         {"Maze2Go", "entered maze two"},
    {"Maze3Go", "entered maze three"},       {"SageMessage0Ok", "listened to the sage"},
    {"SageMessage1Ok", "listened to the sage"}, {"SageMessage2Ok", "listened to the sage"},
    {"LostContinue", "went on after a lost life"}, {"InfoBack", "closed the information panel"},
    {"CoinBack", "closed the coin offer"},
    {"WinBack", "went back to the start screen after the ending"},
};

// Level two's gold road shows at this score; the bot gathers coins until then.
constexpr int kGoldRoadScore = 5000;

int score() {
    const StateField* f = Engine::require().registry().findState("EarnCoin.score");
    return f ? std::atoi(f->get().c_str()) : 0;
}

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

std::string place(Vec3 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return buf;
}

// A level's objects the bot works with every frame, looked up once per scene: a scan of a level
// with thousands of coins is no longer cheap.
struct Cached {
    std::uint32_t scene = 0;
    ObjectRef hero, joystick;
};
Cached& cached() {
    static Cached c;
    const std::uint32_t now = Engine::require().sceneId();
    if (c.scene != now || !c.hero || !c.joystick) {
        c.scene = now;
        c.hero = world::findWithTag(names::kTagPlayer);
        c.joystick = world::findAny("Joystick");
    }
    return c;
}

SceneObject* hero() { return cached().hero.get(); }

Joystick* joystick() {
    SceneObject* o = cached().joystick.get();
    return o && o->activeInTree() ? o->get<Joystick>() : nullptr;
}

}  // namespace

Autoplay::Autoplay(Engine& engine) : engine_(engine) {}
Autoplay::~Autoplay() = default;

void Autoplay::say(const std::string& line) { logger().info("Autoplay: " + line); }

void Autoplay::beforeFrame() {
    if (finished_) return;
    gameSeconds_ += gameTime().deltaTime();
    const std::string now = engine_.current();
    if (now != scene_) {
        scene_ = now;
        onSceneChanged();
        if (finished_) return;
    }
    ++framesInScene_;
    if (scene_ == names::kLevel1 || scene_ == names::kLevel2) level();
    else screens();
}

void Autoplay::onSceneChanged() {
    framesInScene_ = 0;
    sceneStartTime_ = gameTime().unscaledTime();
    level_.reset();
    reached_.clear();
    modals_.clear();
    path_.clear();
    goal_.clear();
    goalObject_ = {};
    goalPoint_.reset();
    planned_.clear();
    jumping_ = false;
    leanSince_ = -1;
    waitUntil_ = 0;
    say("now in " + scene_);
    if (scene_ == names::kStartScene && sawEnding_) {
        finished_ = true;
        char buf[96];
        std::snprintf(buf, sizeof buf, "back on the start screen after the ending; the game took %.1f s of game time", gameSeconds_);
        say(buf);
    }
    if (scene_ == names::kLevel2 && !arrived_) {
        arrived_ = true;
        char buf[96];
        std::snprintf(buf, sizeof buf, "arrived in SecondScene; level one took %.1f s of game time", levelOneSeconds_);
        say(buf);
    }
}

bool Autoplay::pressIfShown(const std::string& name, const std::string& what) {
    auto o = world::find(name);
    if (!o) return false;
    auto b = o.get<Button>();
    if (!b || !b->press()) return false;
    lastPress_ = gameTime().unscaledTime();
    if (name == "WinBack") sawEnding_ = true;
    say(what + " (pressed \"" + name + "\")");
    return true;
}

// The screens around the levels: answer what they ask, a moment after it shows, as a player would.
void Autoplay::screens() {
    const double now = gameTime().unscaledTime();
    if (now - lastPress_ < 1.0 || now - sceneStartTime_ < 0.5) return;
    if (scene_ == names::kConsentScene) {
        if (pressIfShown("Button_Accept", "accepted personalised ads on the consent pop-up")) return;
        if (now - lastPress_ > 5) pressIfShown(names::kButtonCheck, "asked to check the connection again");
    } else if (scene_ == names::kStartScene) {
        pressIfShown(names::kButtonContinue, "started a run from the start screen");
    } else if (scene_ == names::kLevel1Splash || scene_ == names::kLevel2Splash) {
        // A fresh run opens the level by itself; after a loss, go on with the lives left, or
        // replay when none are left.
        auto over = world::findWithTag(names::kTagCanvasOver);
        if (over) pressIfShown("Button_replay", "chose to replay after the game ended");
        else if (world::findWithTag(names::kTagCanvasLost) || world::findWithTag(names::kTagCanvasLostFire))
            pressIfShown(names::kButtonContinue, "chose to continue after losing a life");
    } else if (scene_ == names::kLoadingScene) {
        pressIfShown(names::kButtonContinue, "went on from the loading screen");
    } else if (scene_ == names::kDescScene) {
        pressIfShown("Back", "went back from the description");
    }
}

void Autoplay::level() {
    if (scene_ == names::kLevel1) levelOneSeconds_ += gameTime().deltaTime();
    // The buttons that stop the game, found once per scene (hidden ones too); the first shown wins.
    if (modals_.empty())
        for (auto& [button, what] : kModalButtons) modals_.push_back(world::findAny(button));
    for (std::size_t i = 0; i < modals_.size(); ++i)
        if (modals_[i] && modals_[i]->activeInTree()) {
            stop();
            if (gameTime().unscaledTime() - lastPress_ > 0.5) pressIfShown(kModalButtons[i].first, kModalButtons[i].second);
            return;
        }
    // The mazes are built at the scene's start and carved walls go at the end of that frame.
    if (framesInScene_ < 3) return;
    if (!level_) {
        level_ = std::make_unique<check::LevelModel>(check::readLevel(engine_, check::AuthoredScene::of(engine_)));
        avoid_.assign(level_->grid->size(), 0);
        for (const auto& b : check::boundsOfTagged(engine_, kKeepAway))
            for (int n : level_->grid->nodesTouching(b)) avoid_[n] = 1;
        // The sea lies under every island: only its floor is kept away from, not the land above it
        // (nor is what else is kept away from there let go).
        for (const auto& b : check::boundsOfTagged(engine_, {names::kTagOcean}))
            for (int n = 0; n < static_cast<int>(level_->grid->size()); ++n) {
                const Vec3 q = level_->grid->position(n);
                if (q.x >= b.min.x && q.x <= b.max.x && q.z >= b.min.z && q.z <= b.max.z && q.y < b.max.y) avoid_[n] = 1;
            }
        char buf[128];
        std::snprintf(buf, sizeof buf, "mapped %s: %zu standing places", scene_.c_str(), level_->grid->size());
        say(buf);
    }
    const bool goalTaken = goalObject_ && !goalObject_->activeInTree();
    if (--replanIn_ <= 0 || path_.empty() || goalTaken) plan();
    steer();
}

// Picks the next goal and the cheapest way to it, through doors when it lies beyond one.
void Autoplay::plan() {
    replanIn_ = 120;
    SceneObject* h = hero();
    if (!h || !level_) return;
    const check::NavGrid& grid = *level_->grid;
    goalObject_ = {};
    goalPoint_.reset();
    if (scene_ == names::kLevel2 && score() < kGoldRoadScore) {
        auto from = grid.nodeNear(h->transform().position());
        if (!from) return;
        std::vector<int> goals;
        std::string label;
        if (nearestCoin(*from, goals, label)) {
            path_ = grid.path(*from, goals, &avoid_);
            next_ = 0;
            goal_ = label;
            if (planned_ != "coins") {
                char buf[48];
                std::snprintf(buf, sizeof buf, " (%d so far)", score());
                say("gathering coins for the gold road from " + place(h->transform().position()) + buf);
                planned_ = "coins";
            }
            return;
        }
        // None left here: the next bottle opens the next world.
        goalObject_ = {};
        goalPoint_.reset();
    }
    std::string goal;
    for (const LevelPlan& p : kPlans)
        if (scene_ == p.scene)
            for (const auto& g : p.goals) {
                auto o = world::findAny(g);
                // A bottle taken is hidden; the finish is hidden until the bottles are in.
                if (!o || (!o->activeInTree() && g.rfind("Bottle", 0) == 0)) continue;
                if (g == "Finish2" && score() < kGoldRoadScore) continue;
                goal = g;
                break;
            }
    if (goal.empty()) return stop();
    auto from = grid.nodeNear(h->transform().position());
    if (!from) return;

    auto nodesOf = [&](const std::string& name, const std::string& tag) {
        std::vector<int> out;
        for (const auto& t : level_->targets)
            if ((!name.empty() && t.name == name) || (!tag.empty() && t.tag == tag)) {
                auto n = grid.nodesTouching(t.bounds);
                out.insert(out.end(), n.begin(), n.end());
            }
        return out;
    };
    // Breadth first over doors: which door, if any, to take first.
    struct Way {
        std::vector<char> reached;
        std::string firstDoor;
    };
    std::vector<Way> ways(1);
    grid.spread({*from}, ways[0].reached);
    const auto goalNodes = nodesOf(goal, "");
    std::string via;
    bool found = false;
    std::vector<bool> taken(level_->teleports.size(), false);
    for (std::size_t w = 0; w < ways.size() && !found && w < 16; ++w) {
        for (int n : goalNodes)
            if (ways[w].reached[n]) {
                found = true;
                via = ways[w].firstDoor;
                break;
            }
        if (found) break;
        for (std::size_t i = 0; i < level_->teleports.size(); ++i) {
            // A door the level has not shown yet leads nowhere.
            if (taken[i] || !world::findWithTag(level_->teleports[i].doorTag)) continue;
            bool reachable = false;
            for (int n : nodesOf("", level_->teleports[i].doorTag)) reachable = reachable || ways[w].reached[n];
            auto landing = grid.nodeNear(level_->teleports[i].landing);
            if (!reachable || !landing) continue;
            taken[i] = true;
            Way next;
            grid.spread({*landing}, next.reached);
            next.firstDoor = ways[w].firstDoor.empty() ? level_->teleports[i].doorTag : ways[w].firstDoor;
            ways.push_back(std::move(next));
        }
    }
    if (!found) {
        if (planned_ != goal) say("cannot find a way to \"" + goal + "\" from " + place(h->transform().position()));
        planned_ = goal;
        return stop();
    }
    std::vector<int> goals = via.empty() ? goalNodes : nodesOf("", via);
    path_ = grid.path(*from, goals, &avoid_);
    if (path_.empty()) path_ = grid.path(*from, goals, nullptr);
    next_ = 0;
    goal_ = via.empty() ? goal : via;
    const std::string plan = via.empty() ? "heading for \"" + goal + "\"" : "heading for \"" + goal + "\" through the door \"" + via + "\"";
    if (plan != planned_) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " (%zu steps)", path_.size());
        say(plan + " from " + place(h->transform().position()) + buf);
        planned_ = plan;
    }
}

// Reads the world as it is, so any layout of coins will do: the coin nearest as the crow flies
// among those on ground the hero can walk to from here.
bool Autoplay::nearestCoin(int from, std::vector<int>& goalNodes, std::string& label) {
    const check::NavGrid& grid = *level_->grid;
    // The ground he can walk to changes only when a door takes him elsewhere.
    if (reached_.size() != grid.size() || !reached_[from]) {
        reached_.assign(grid.size(), 0);
        grid.spread({from}, reached_);
    }
    const std::vector<char>& reached = reached_;
    const Vec3 here = grid.position(from);
    float best = 1e30f;
    engine_.objects().forEach([&](SceneObject& coin) {
        if (engine_.objects().sceneOf(coin) != engine_.sceneId() || coin.tag() != names::kTagCoin || !coin.activeInTree()) return;
        const Vec3 c = coin.transform().position();
        const float d = (c - here).length();
        if (d >= best) return;
        const check::Bounds b{c - Vec3{0.3f, 0.3f, 0.3f}, c + Vec3{0.3f, 0.3f, 0.3f}};
        std::vector<int> nodes;
        for (int n : grid.nodesTouching(b))
            if (reached[n] && !avoid_[n]) nodes.push_back(n);
        if (nodes.empty()) return;
        best = d;
        goalNodes = std::move(nodes);
        goalObject_ = &coin;
        goalPoint_ = c;
        label = "coin \"" + coin.name() + "\"";
    });
    return static_cast<bool>(goalObject_);
}

void Autoplay::stop() {
    if (Joystick* j = joystick()) j->release();
}

void Autoplay::steer() {
    SceneObject* h = hero();
    Joystick* stick = joystick();
    SceneObject* cam = mainCamera();
    if (!h || !stick || !cam || path_.empty() || !level_) return;
    auto* joyScript = h->get<JoyScript>();
    SceneObject* jumpButton = joyScript && joyScript->Button ? &joyScript->Button->object() : nullptr;
    if (jumping_ && jumpButton) {
        dispatch::pointerUp(*jumpButton, PointerEvent{});
        jumping_ = false;
    }
    const check::NavGrid& grid = *level_->grid;
    const Vec3 p = h->transform().position();
    while (next_ + 1 < path_.size() && flat(grid.position(path_[next_]) - p).length() < 0.45f) ++next_;
    // Look a few places ahead while the way runs straight on the same level.
    std::size_t aim = next_;
    while (aim + 1 < path_.size() && aim < next_ + 3 && std::abs(grid.position(path_[aim + 1]).y - p.y) < 0.1f) ++aim;
    Vec3 target = grid.position(path_[aim]);
    Vec3 d = flat(target - p);
    const double now = gameTime().time();
    if (now < waitUntil_) return;
    if (next_ + 1 >= path_.size() && d.length() < 0.6f) {
        // At the end of the way: lean on into the goal (a door or a bottle's volume). A door
        // moves the hero after a while; pushing on would only open it again.
        if (goal_.rfind("door", 0) == 0) {
            if (leanSince_ < 0) leanSince_ = now;
            if (now - leanSince_ > 0.4) {
                stop();
                waitUntil_ = now + 2.5;
                leanSince_ = -1;
                replanIn_ = 0;
                return;
            }
        }
        if (goalPoint_) d = flat(*goalPoint_ - p);
        else
            for (const auto& t : level_->targets)
                if (t.name == goal_ || t.tag == goal_) d = flat((t.bounds.min + t.bounds.max) * 0.5f - p);
    }
    if (d.length() < 1e-3f) return;
    d = d.normalized();
    // The push is read in the frame the hero's control holds (it keeps it while a push holds
    // its direction), else in the camera's.
    Vec3 f = flat(cam->transform().forward()).normalized();
    if (auto* control = h->get<ThirdPersonUserControl>(); control && control->m_CamForward.length() > 0.5f)
        f = control->m_CamForward;
    const Vec3 r{f.z, 0, -f.x};
    stick->hold(Vec2{d.dot(r), d.dot(f)});

    // Jump where the way climbs or crosses a gap.
    bool jump = false;
    if (next_ > 0)
        for (const auto& m : grid.moves(path_[next_ - 1]))
            if (m.to == path_[next_] && m.jump) jump = true;
    if (grid.position(path_[next_]).y > p.y + grid.limits().step) jump = true;
    if ((p - lastProgressAt_).length() > 0.5f) {
        lastProgressAt_ = p;
        lastProgressTime_ = now;
        stuckCount_ = 0;
    } else if (now - lastProgressTime_ > 1.5) {
        // Stuck against something: hop and find the way again from here.
        lastProgressTime_ = now;
        jump = true;
        replanIn_ = 0;
        if (++stuckCount_ % 4 == 0) say("stuck at " + place(p) + ", trying another way");
    }
    if (jump && jumpButton) {
        dispatch::pointerDown(*jumpButton, PointerEvent{});
        jumping_ = true;
    }
}

AutoplayResult runAutoplay(Engine& engine, double maxSeconds, bool wholeGame) {
    Autoplay bot(engine);
    const int frames = static_cast<int>(maxSeconds * 60);
    AutoplayResult r;
    engine.load(0);
    auto done = [&] { return wholeGame ? bot.finished() : bot.arrived(); };
    for (int i = 0; i < frames && !done() && !engine.quitRequested(); ++i) {
        bot.beforeFrame();
        engine.step();
        r.frameSeconds += 1.0 / 60.0;
    }
    bot.beforeFrame();
    r.arrived = bot.arrived();
    r.finished = bot.finished();
    r.levelOneSeconds = bot.levelOneSeconds();
    r.gameSeconds = bot.gameSeconds();
    if (!r.arrived) logger().warning("Autoplay: did not reach SecondScene");
    else if (wholeGame && !r.finished) logger().warning("Autoplay: did not finish the game");
    return r;
}

}  // namespace gold
