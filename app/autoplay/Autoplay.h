#pragma once
// The autoplay bot: plays the game from the consent screen into level two with the inputs a
// player has (buttons, the joystick, the jump button), walking paths of the level checker's grid.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/check/LevelCheck.h"

namespace gold {
class Engine;
class SceneObject;

class Autoplay {
public:
    explicit Autoplay(Engine& engine);
    ~Autoplay();

    // Looks at the scene and works the controls; call once before each frame.
    void beforeFrame();
    bool arrived() const { return arrived_; }
    // Game seconds spent in level one so far.
    double levelOneSeconds() const { return levelOneSeconds_; }

private:
    void onSceneChanged();
    void screens();
    void level();
    bool pressIfShown(const std::string& button, const std::string& what);
    void plan();
    void steer();
    void stop();
    void say(const std::string& line);

    Engine& engine_;
    std::string scene_;
    int framesInScene_ = 0;
    double sceneStartTime_ = 0;
    double levelOneSeconds_ = 0;
    double lastPress_ = -1;
    bool arrived_ = false;

    // In a level.
    std::unique_ptr<check::LevelModel> level_;
    std::vector<char> avoid_;
    std::vector<int> path_;
    std::size_t next_ = 0;
    std::string goal_;      // the object walked to
    std::string planned_;   // the goal last announced
    std::vector<std::string> doneGoals_;
    bool jumping_ = false;
    double leanSince_ = -1;
    double waitUntil_ = 0;
    int replanIn_ = 0;
    Vec3 lastProgressAt_;
    double lastProgressTime_ = 0;
    int stuckCount_ = 0;
};

// Runs the game headless from build index 0 with the bot at the controls until it arrives in
// "SecondScene" or `maxSeconds` of frames have passed. The game's seed makes a run repeatable;
// the bot itself draws nothing at random.
struct AutoplayResult {
    bool arrived = false;
    double levelOneSeconds = 0;
    double frameSeconds = 0;
};
AutoplayResult runAutoplay(Engine& engine, double maxSeconds);

}  // namespace gold
