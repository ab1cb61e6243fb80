#pragma once
// The running engine: services, the loaded scene and the frame loop.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/replay/Journal.h"
#include "engine/DataFolder.h"
#include "engine/Module.h"
#include "engine/ObjectStore.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/Scenes.h"
#include "platform/Settings.h"
#include "platform/Time.h"

namespace gold {

class SceneLoader;
class Scheduler;
class Script;
struct BuiltScene;
struct SceneTemplates;

struct EngineConfig {
    std::filesystem::path dataDir;      // empty: preferences stay in memory
    bool saveData = true;               // false: files are read but never written (another copy owns them)
    std::filesystem::path scenesDir;    // empty: the game's own scenes folder
    std::filesystem::path settingsFile; // empty: built-in defaults only
    std::string gameSettings;           // the game's own defaults (TOML), read before the file
    std::optional<std::uint64_t> seed;
    double frameTime = 1.0 / 60.0;      // fixed step of headless runs
    bool headless = true;
    bool realtime = false;              // headless frames paced to the wall clock
    std::vector<std::shared_ptr<LogSink>> logSinks;  // attached before anything is read
};


// The file a file:// URL names, percent-escapes decoded; nothing for any other URL.
std::optional<std::filesystem::path> fileOfUrl(const std::string& url);

class HeadlessApplication : public Application {
public:
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    bool openUrl(const std::string& url) override;
    void setOrientation(Orientation o) override { orientation_ = o; }
    Orientation orientation() const override { return orientation_; }
    void setTargetFrameRate(int fps) override { fps_ = fps; }
    int targetFrameRate() const override { return fps_; }
    std::string platformName() const override { return "desktop"; }
    std::vector<std::string> openedUrls;
    bool useDesktopOpener = false;  // start the desktop's opener for real

private:
    bool quit_ = false;
    Orientation orientation_ = Orientation::AutoRotation;
    int fps_ = -1;
};

class Engine : public Scenes {
public:
    // Reads settings and preferences; throws std::runtime_error on a bad settings file.
    explicit Engine(EngineConfig config, void (*registerGame)(Registry&) = nullptr);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* running();
    // The running engine; aborts with a message when there is none (a service used too early).
    static Engine& require();

    void addModule(std::unique_ptr<EngineModule> module);
    template <class M>
    M* module() const {
        // The exact type first: asked for on hot paths, and a failed cast is a walk of names.
        if constexpr (std::is_base_of_v<EngineModule, M>)
            for (auto& m : modules_) {
                const EngineModule& held = *m;  // typeid of a plain reference: no side effect to warn of
                if (typeid(held) == typeid(M)) return static_cast<M*>(m.get());
            }
        for (auto& m : modules_)
            if (auto* p = dynamic_cast<M*>(m.get())) return p;
        return nullptr;
    }

    // Loads a scene file now, replacing the current scene, and starts its scripts; throws
    // SceneError and keeps the old scene when the file is bad.
    void loadNow(const std::string& name);
    // Builds a scene from JSON text and enters it now (tests, benchmarks); its scripts start
    // with the next frame or runPendingStarts(). `sourceName` stands for the file in errors.
    void loadFromText(const std::string& text, const std::string& sourceName, const std::string& sceneName);
    // Runs one frame of `dt` unscaled seconds (the configured frame time when omitted).
    void step();
    void step(double dt);
    // Steps until the game quits or `seconds` of unscaled time have passed.
    void run(double seconds);
    bool quitRequested() const;

    // Scenes
    void load(const std::string& name) override;
    void load(int buildIndex) override;
    AsyncOperation loadInBackground(int buildIndex) override;
    const std::string& current() const override { return sceneName_; }
    int currentBuildIndex() const override;
    const std::vector<std::string>& buildList() const override { return buildList_; }
    void setBuildList(std::vector<std::string> list) { buildList_ = std::move(list); }
    // Tests: loads of `scene` read `file`.json of the scenes folder instead; the scene keeps its name.
    void setStandIn(const std::string& scene, const std::string& file) { standIns_[scene] = file; }
    const std::string& sceneFile(const std::string& scene) const {
        auto it = standIns_.find(scene);
        return it == standIns_.end() ? scene : it->second;
    }
    // The error that refused the last requested load, if any.
    const std::string& lastLoadError() const { return lastLoadError_; }

    const EngineConfig& config() const { return config_; }
    Log& log() { return log_; }
    Preferences& preferences() { return *prefs_; }
    GameTime& time() { return time_; }
    Input& input() { return input_; }
    // The run's journal of inputs and outside answers (recording or replaying a run).
    Journal& journal() { return journal_; }
    Random& random() { return random_; }
    Registry& registry() { return registry_; }
    Settings& settings() { return settings_; }
    Application& application() { return *app_; }
    void setApplication(std::unique_ptr<Application> a) { app_ = std::move(a); }
    ObjectStore& objects() { return objects_; }
    Scheduler& scheduler() { return *scheduler_; }
    SceneLoader& loader() { return *loader_; }
    std::uint32_t sceneId() const { return sceneId_; }
    std::uint32_t allocSceneId() { return ++lastSceneId_; }
    // A template of the live scene, built and woken; null when the scene has no such template.
    // `name`, when given, is moved into the object.
    SceneObject* instantiate(const std::string& templateName, Vec3 position, Quat rotation, std::string* name);
    // Another object built as `original` was; null when it was not built from a description.
    SceneObject* instantiateCopy(ObjectId original, Vec3 position, Quat rotation);

    void post(ObjectRef owner, bool owned, std::function<void()> call);
    void runPendingStarts();
    void destroyObject(SceneObject& object);
    std::vector<std::unique_ptr<EngineModule>>& modules() { return modules_; }

private:
    // The one place a scene changes: the old one goes, the built one becomes live and wakes.
    void enter(BuiltScene scene);
    void applyPendingLoad();
    void deliverEvents();
    void physics();

    EngineConfig config_;
    Log log_;
    std::unique_ptr<Preferences> prefs_;
    GameTime time_;
    Input input_;
    Journal journal_;
    Random random_;
    Registry registry_;
    Settings settings_;
    std::unique_ptr<Application> app_;
    ObjectStore objects_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<SceneLoader> loader_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::vector<std::string> buildList_;

    std::string sceneName_;
    std::uint32_t sceneId_ = 0;
    std::shared_ptr<const SceneTemplates> templates_;
    std::uint32_t lastSceneId_ = 0;
    std::optional<std::string> pendingLoad_;
    std::vector<AsyncOperation> pendingLoadOps_;
    struct BackgroundLoad {
        std::string name;
        AsyncOperation op;
        int framesLeft;
    };
    std::vector<BackgroundLoad> backgroundLoads_;
    std::string lastLoadError_;
    std::map<std::string, std::string> standIns_;
    double physicsClock_ = 0;

    struct Event {
        ObjectRef owner;
        bool owned;
        std::function<void()> call;
    };
    std::mutex eventsMutex_;
    std::vector<Event> events_;
    Engine* previous_ = nullptr;
};

}  // namespace gold
