/*
 * Owns the services and the live scene, and drives both one frame at a time. Requests made during
 * a frame, such as scene loads and posted calls, are queued and taken up at fixed points of a
 * later `step()`, so a scene is not swapped under a running script. A scene is built completely
 * before `enter()` lets the old one go, which is why a bad file leaves the current scene in place.
 */
#include "engine/Engine.h"

#include <cstdlib>

#include "engine/Dispatch.h"
#include "engine/Scheduler.h"
#include "engine/SceneLoader.h"
#include "engine/components.h"
#include "platform/Script.h"

namespace gold {

namespace {
// Engines may nest: the constructor remembers the one before and the destructor puts it back, so
// they must be destroyed in reverse order of construction.
Engine* g_current = nullptr;
// A long hitch is not caught up in one go: the game would freeze catching up.
constexpr int kMaxPhysicsStepsPerFrame = 10;
}  // namespace


Engine* Engine::running() { return g_current; }

Engine& Engine::require() {
    if (!g_current) {
        std::fputs("gold road: engine service used with no engine running\n", stderr);
        std::abort();
    }
    return *g_current;
}

Engine::Engine(EngineConfig config, void (*registerGame)(Registry&)) : config_(std::move(config)) {
    previous_ = g_current;
    g_current = this;
    // Sinks are attached before settings are read, so that messages from the reading reach them.
    // The values taken from the settings below need both sources loaded first.
    for (auto& sink : config_.logSinks) log_.addSink(sink);
    log_.setClock([this] { return time_.unscaledTime(); });
    if (config_.scenesDir.empty()) config_.scenesDir = defaultScenesDir();
    if (!config_.gameSettings.empty()) settings_.addDefaults(config_.gameSettings, "the game's settings");
    if (!config_.settingsFile.empty()) settings_.loadFile(config_.settingsFile);
    buildList_ = settings_.getStrings("scenes.build_list");
    time_.setFixedDeltaTime(static_cast<float>(settings_.getDouble("engine.physics_step", 0.02)));
    // A seed in the config wins over the one in the settings.
    if (config_.seed) random_.seed(*config_.seed);
    else random_.seed(static_cast<std::uint64_t>(settings_.getInt("engine.seed", 20261223)));
    prefs_ = std::make_unique<Preferences>(config_.dataDir.empty() ? std::filesystem::path{}
                                                                   : config_.dataDir / "prefs.json",
                                           config_.saveData);
    app_ = std::make_unique<HeadlessApplication>();
    app_->setTargetFrameRate(static_cast<int>(settings_.getInt("engine.frame_rate", 60)));
    scheduler_ = std::make_unique<Scheduler>(time_, objects_);
    loader_ = std::make_unique<SceneLoader>(*this);
    objects_.onDestroying = [this](SceneObject& o) {
        scheduler_->stopHost(o);
        for (auto& m : modules_) m->onObjectDestroying(o);
    };
    registerEngineComponents(registry_);
    if (registerGame) registerGame(registry_);
}

Engine::~Engine() {
    // The scene goes while the scheduler and modules still exist, because `onDestroying` calls
    // both. `g_current` is restored last, so modules being destroyed can still reach this engine.
    // Scene ids start at 1; 0 means no scene was entered.
    if (sceneId_) objects_.destroyScene(sceneId_);
    scheduler_->stopAll();
    modules_.clear();
    g_current = previous_;
}

void Engine::addModule(std::unique_ptr<EngineModule> module) { modules_.push_back(std::move(module)); }

void Engine::loadNow(const std::string& name) {
    // `build` throws before `enter` is reached, so the old scene survives a bad file.
    enter(loader_->build(name));
    runPendingStarts();
}

void Engine::loadFromText(const std::string& text, const std::string& sourceName, const std::string& sceneName) {
    enter(loader_->buildFromText(text, sourceName, sceneName));
}

// Templates, name and id are set before anything wakes, so a script that instantiates while waking
// gets the new scene's templates.
void Engine::enter(BuiltScene scene) {
    if (sceneId_) objects_.destroyScene(sceneId_);
    templates_ = std::move(scene.templates);
    sceneName_ = std::move(scene.name);
    sceneId_ = scene.id;
    objects_.lifecycle().enterScene(sceneId_);
    for (auto& m : modules_) m->onSceneLoaded();
    // Walked by id, since waking one object may destroy another further on.
    for (ObjectId id : scene.objects)
        if (SceneObject* o = objects_.get(id)) objects_.onActivated(*o);
}

SceneObject* Engine::instantiate(const std::string& templateName, Vec3 position, Quat rotation, std::string* name) {
    if (!templates_) return nullptr;
    return loader_->instantiate(*templates_, sceneId_, templateName, position, rotation, name);
}

SceneObject* Engine::instantiateCopy(ObjectId original, Vec3 position, Quat rotation) {
    if (!templates_) return nullptr;
    return loader_->instantiateCopy(*templates_, sceneId_, original, position, rotation);
}

void Engine::load(const std::string& name) { pendingLoad_ = name; }

void Engine::load(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        log_.error("scene build index " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    pendingLoad_ = buildList_[static_cast<std::size_t>(buildIndex)];
}

AsyncOperation Engine::loadInBackground(int buildIndex) {
    AsyncOperation op;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        log_.error("scene build index " + std::to_string(buildIndex) + " is not in the build list");
        return op;
    }
    // Reading the scene "in the background" takes a couple of frames, then swaps like any load.
    log_.info("Loading scene " + buildList_[static_cast<std::size_t>(buildIndex)] + " in the background");
    // The count drops at the start of each frame: asked for during one frame's update, it goes 2
    // to 1 in the next frame and 1 to 0 in the one after, when the scene is swapped.
    backgroundLoads_.push_back({buildList_[static_cast<std::size_t>(buildIndex)], op, 2});
    return op;
}

int Engine::currentBuildIndex() const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == sceneName_) return static_cast<int>(i);
    return -1;
}

void Engine::applyPendingLoad() {
    for (auto& bl : backgroundLoads_) {
        if (--bl.framesLeft > 0) continue;
        // A load asked for since wins the scene; the background load's waiter still ends with it.
        if (pendingLoad_) log_.info("Background load of scene " + bl.name + " gives way to the load of " + *pendingLoad_);
        else pendingLoad_ = bl.name;
        pendingLoadOps_.push_back(bl.op);
    }
    std::erase_if(backgroundLoads_, [](const BackgroundLoad& bl) { return bl.framesLeft <= 0; });
    if (!pendingLoad_) return;
    // The request is cleared before the build, so a refused scene is not tried again every frame,
    // and a load asked for while the new scene wakes is kept for the next frame.
    std::string name = std::move(*pendingLoad_);
    pendingLoad_.reset();
    try {
        enter(loader_->build(name));
        lastLoadError_.clear();
        log_.info("Scene loaded: " + name);
    } catch (const SceneError& e) {
        lastLoadError_ = e.what();
        log_.error(std::string("scene not loaded: ") + e.what());
    } catch (const std::exception& e) {
        // Whatever else a file can provoke refuses it the same way; the old scene stays.
        lastLoadError_ = "scene \"" + name + "\": " + e.what();
        log_.error("scene not loaded: " + lastLoadError_);
    }
    // Completed even when the load was refused, or their waiters would wait for good.
    // `lastLoadError()` tells the two outcomes apart.
    for (auto& op : pendingLoadOps_) op.complete();
    pendingLoadOps_.clear();
}

void Engine::post(ObjectRef owner, bool owned, std::function<void()> call) {
    // The lock lets other threads post; the calls themselves run in `deliverEvents()`.
    std::lock_guard lock(eventsMutex_);
    events_.push_back({owner, owned, std::move(call)});
}


void Engine::deliverEvents() {
    journal_.beginDelivery(*this);
    for (auto& m : modules_) m->poll();
    journal_.endDelivery(*this);
    std::vector<Event> batch;
    {
        std::lock_guard lock(eventsMutex_);
        // Swapping the batch out lets the calls run without the lock: one that posts again does
        // not deadlock, and its event waits for the next frame. What modules post while polled
        // above still goes out in this one. An owned event is dropped if its owner has died by its
        // turn, even through an earlier call of the batch.
        batch.swap(events_);
    }
    for (auto& ev : batch)
        if (!ev.owned || ev.owner) ev.call();
}

void Engine::runPendingStarts() { objects_.lifecycle().runPendingStarts(); }

void Engine::physics() {
    const float dt = time_.fixedDeltaTime();
    if (time_.timeScale() <= 0 || dt <= 0) return;
    // Frame time is saved up and spent in fixed steps. With frames of 1/60 s and a step of 0.02 s,
    // the first frame takes none (0.0167), the second takes one and keeps 0.0133, and six frames
    // take five steps. The 1e-7 keeps rounding from delaying a step that is due.
    physicsClock_ += time_.deltaTime();
    int steps = 0;
    while (physicsClock_ + 1e-7 >= dt) {
        physicsClock_ -= dt;
        // A `deltaTime` of 0.5 s would be 25 steps of 0.02 s: ten are taken, and the eleventh
        // round throws the remaining time away.
        if (++steps > kMaxPhysicsStepsPerFrame) {
            physicsClock_ = 0;
            break;
        }
        time_.setInFixedStep(true);
        dispatch::frameStep(objects_, &Script::physicsStep, Script::kIdlePhysicsStep);
        for (auto& m : modules_) m->physicsStep(dt);
        time_.setInFixedStep(false);
        input_.physicsStepTaken();
    }
}

void Engine::step() { step(config_.frameTime); }

void Engine::step(double dt) {
    // The journal comes first because it may replace `dt`. Pending starts run again after each
    // phase that can add scripts, so those scripts are started before the next phase; ones added
    // during the updates below wait for the next frame.
    dt = journal_.beginFrame(*this, dt);
    time_.beginFrame(dt);
    applyPendingLoad();
    runPendingStarts();
    deliverEvents();
    runPendingStarts();
    physics();
    runPendingStarts();

    dispatch::frameStep(objects_, &Script::update, Script::kIdleUpdate);
    scheduler_->resumeDue();
    dispatch::frameStep(objects_, &Script::afterUpdate, Script::kIdleAfterUpdate);
    for (auto& m : modules_) m->afterUpdate();
    for (auto& m : modules_) m->render();
    objects_.collect(time_.time());
    // Kept until the steps are over, since `frameStep` walks this list by index and removing
    // entries under it would skip scripts.
    objects_.compactScripts();
    input_.endFrame();
    journal_.endFrame(*this);
}

bool Engine::quitRequested() const {
    if (app_->quitRequested()) return true;
    for (auto& m : modules_)
        if (m->wantsQuit()) return true;
    return false;
}

void Engine::run(double seconds) {
    double elapsed = 0;
    // The margin stops rounding from adding a frame: sixty times 1/60 may sum to just under 1.
    while (elapsed + 1e-9 < seconds && !quitRequested()) {
        step();
        elapsed += config_.frameTime;
    }
}

void Engine::destroyObject(SceneObject& object) { objects_.destroyNow(object); }

}  // namespace gold
