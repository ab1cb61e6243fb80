#include "engine/Engine.h"

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/Scheduler.h"
#include "engine/SceneLoader.h"
#include "engine/components.h"
#include "platform/Script.h"
#include "platform/World.h"

extern char** environ;

namespace gold {

namespace {
Engine* g_current = nullptr;
// Like the phone engine, a long hitch is not caught up in one go.
constexpr int kMaxPhysicsStepsPerFrame = 10;
}  // namespace

bool HeadlessApplication::openUrl(const std::string& url) {
    openedUrls.push_back(url);
    logger().info("Opening URL " + url);
    if (!useDesktopOpener) return true;
    // The URL goes to the opener as one argument; no shell ever sees it.
    pid_t pid;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        logger().warning("could not start xdg-open to open " + url);
        return false;
    }
    return true;
}

Engine* Engine::running() { return g_current; }

Engine::Engine(EngineConfig config, void (*registerGame)(Registry&)) : config_(std::move(config)) {
    previous_ = g_current;
    g_current = this;
    for (auto& sink : config_.logSinks) log_.addSink(sink);
    log_.setClock([this] { return time_.unscaledTime(); });
    if (config_.scenesDir.empty()) config_.scenesDir = defaultScenesDir();
    if (!config_.settingsFile.empty()) settings_.loadFile(config_.settingsFile);
    buildList_ = settings_.getStrings("scenes.build_list");
    time_.setFixedDeltaTime(static_cast<float>(settings_.getDouble("engine.physics_step", 0.02)));
    if (config_.seed) random_.seed(*config_.seed);
    else random_.seed(static_cast<std::uint64_t>(settings_.getInt("engine.seed", 20261223)));
    prefs_ = std::make_unique<Preferences>(config_.dataDir.empty() ? std::filesystem::path{}
                                                                   : config_.dataDir / "prefs.json",
                                           config_.saveData);
    app_ = std::make_unique<HeadlessApplication>();
    app_->setTargetFrameRate(static_cast<int>(settings_.getInt("engine.frame_rate", 60)));
    scheduler_ = std::make_unique<Scheduler>(time_);
    loader_ = std::make_unique<SceneLoader>(*this);
    objects_.onDestroying = [this](SceneObject& o) {
        scheduler_->stopHost(o.id());
        for (auto& m : modules_) m->onObjectDestroying(o);
    };
    registerEngineComponents(registry_);
    if (registerGame) registerGame(registry_);
}

Engine::~Engine() {
    if (sceneId_) objects_.destroyScene(sceneId_);
    scheduler_->stopAll();
    modules_.clear();
    g_current = previous_;
}

void Engine::addModule(std::unique_ptr<EngineModule> module) { modules_.push_back(std::move(module)); }

void Engine::loadNow(const std::string& name) {
    loader_->load(name);
    loader_->runPendingStarts();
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
    std::string name = std::move(*pendingLoad_);
    pendingLoad_.reset();
    try {
        loader_->load(name);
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
    for (auto& op : pendingLoadOps_) op.complete();
    pendingLoadOps_.clear();
}

void Engine::post(ObjectRef owner, bool owned, std::function<void()> call) {
    std::lock_guard lock(eventsMutex_);
    events_.push_back({owner, owned, std::move(call)});
}

void postEvent(ObjectRef owner, std::function<void()> call) {
    if (Engine* e = Engine::running()) e->post(owner, true, std::move(call));
}
void postEvent(std::function<void()> call) {
    if (Engine* e = Engine::running()) e->post({}, false, std::move(call));
}

void Engine::deliverEvents() {
    for (auto& m : modules_) m->poll();
    std::vector<Event> batch;
    {
        std::lock_guard lock(eventsMutex_);
        batch.swap(events_);
    }
    for (auto& ev : batch)
        if (!ev.owned || ev.owner) ev.call();
}

void Engine::runPendingStarts() { loader_->runPendingStarts(); }

void Engine::physics() {
    const float dt = time_.fixedDeltaTime();
    if (time_.timeScale() <= 0 || dt <= 0) return;
    physicsClock_ += time_.deltaTime();
    int steps = 0;
    while (physicsClock_ + 1e-7 >= dt) {
        physicsClock_ -= dt;
        if (++steps > kMaxPhysicsStepsPerFrame) {
            physicsClock_ = 0;
            break;
        }
        time_.setInFixedStep(true);
        runScripts(&Script::fixedUpdate);
        for (auto& m : modules_) m->physicsStep(dt);
        time_.setInFixedStep(false);
    }
}

void Engine::runScripts(void (Script::*stepOf)()) {
    // By index and by value: a step may add scripts (they start next frame) or destroy objects.
    auto& list = objects_.scripts();
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto entry = list[i];
        SceneObject* o = objects_.get(entry.object);
        if (o && entry.script->started() && entry.script->enabled() && o->activeInHierarchy()) (entry.script->*stepOf)();
    }
}

void Engine::step() { step(config_.frameTime); }

void Engine::step(double dt) {
    time_.beginFrame(dt);
    applyPendingLoad();
    runPendingStarts();
    deliverEvents();
    runPendingStarts();
    physics();
    runPendingStarts();

    runScripts(&Script::update);
    scheduler_->resumeDue();
    runScripts(&Script::lateUpdate);
    for (auto& m : modules_) m->afterUpdate();
    for (auto& m : modules_) m->render();
    objects_.collect(time_.time());
    objects_.compactScripts();
    input_.endFrame();
}

bool Engine::quitRequested() const {
    if (app_->quitRequested()) return true;
    for (auto& m : modules_)
        if (m->wantsQuit()) return true;
    return false;
}

void Engine::run(double seconds) {
    double elapsed = 0;
    while (elapsed + 1e-9 < seconds && !quitRequested()) {
        step();
        elapsed += config_.frameTime;
    }
}

void Engine::destroyObject(SceneObject& object) { objects_.destroyNow(object); }

// --- service accessors -----------------------------------------------------------------

namespace {
Engine& need() {
    if (!g_current) {
        std::fputs("gold road: engine service used with no engine running\n", stderr);
        std::abort();
    }
    return *g_current;
}
}  // namespace

Log& logger() { return need().log(); }
Preferences& prefs() { return need().preferences(); }
GameTime& gameTime() { return need().time(); }
Input& input() { return need().input(); }
Random& rng() { return need().random(); }
Registry& registry() { return need().registry(); }
Settings& settings() { return need().settings(); }
Application& app() { return need().application(); }
Scenes& scenes() { return need(); }

// --- world -----------------------------------------------------------------------------

namespace world {

namespace {
template <class Pred>
SceneObject* first(Pred pred, bool activeOnly) {
    Engine& e = need();
    SceneObject* found = nullptr;
    auto scene = e.sceneId();
    e.objects().forEach([&](SceneObject& o) {
        if (found || e.objects().sceneOf(o) != scene) return;
        if (activeOnly && !o.activeInHierarchy()) return;
        if (pred(o)) found = &o;
    });
    return found;
}
}  // namespace

SceneObject* find(const std::string& name) {
    return first([&](SceneObject& o) { return o.name() == name; }, true);
}
SceneObject* findAny(const std::string& name) {
    return first([&](SceneObject& o) { return o.name() == name; }, false);
}
SceneObject* findWithTag(const std::string& tag) {
    return first([&](SceneObject& o) { return o.tag() == tag; }, true);
}
std::vector<SceneObject*> findAllWithTag(const std::string& tag) {
    Engine& e = need();
    std::vector<SceneObject*> out;
    auto scene = e.sceneId();
    e.objects().forEach([&](SceneObject& o) {
        if (e.objects().sceneOf(o) == scene && o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
    });
    return out;
}

SceneObject& create(const std::string& name) {
    Engine& e = need();
    return e.objects().create(name, e.sceneId());
}

SceneObject* instantiate(const TemplateRef& templ, Vec3 position, Quat rotation) {
    return need().loader().instantiate(templ.name, position, rotation, nullptr);
}
SceneObject* instantiate(const TemplateRef& templ, Vec3 position, Quat rotation, std::string name) {
    return need().loader().instantiate(templ.name, position, rotation, &name);
}

void destroy(SceneObject& object, float delaySeconds) {
    Engine& e = need();
    e.objects().destroyLater(object, e.time().time() + (delaySeconds > 0 ? delaySeconds : 0));
}
void destroyNow(SceneObject& object) { need().objects().destroyNow(object); }
std::size_t objectCount() { return need().objects().count(); }

}  // namespace world

void Script::invoke(const std::string& operation, float delaySeconds) {
    // The sequence lives on this script's object, so it ends with it.
    auto body = [](Script* self, ObjectRef me, std::string op, float delay) -> Sequence {
        co_await wait(delay);
        if (me && !Registry::call(*self, op))
            logger().error("Trying to call operation " + op + " by name: " + (self->type() ? self->type()->name : "script") +
                           " has no such operation.");
    };
    startSequence(body(this, objectRef(), operation, delaySeconds));
}

}  // namespace gold
