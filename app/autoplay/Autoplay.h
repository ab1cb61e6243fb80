#pragma once
// The autoplay bot: plays the game from the consent screen through level one, level two's coins
// and gold road to the ending and back to the start screen, with the inputs a player has
// (buttons, the joystick, the jump button), walking paths of the level checker's grid.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/check/LevelCheck.h"
#include "platform/SceneObject.h"

namespace gold {
class Engine;
class SceneObject;

class Autoplay {
public:
    explicit Autoplay(Engine& engine);
    ~Autoplay();

    // Looks at the scene and works the controls; call once before each frame.
    void beforeFrame();
    // In level two.
    bool arrived() const { return arrived_; }
    // Back on the start screen after level two's ending.
    bool finished() const { return finished_; }
    // Game seconds spent in level one so far, and in all.
    double levelOneSeconds() const { return levelOneSeconds_; }
    double gameSeconds() const { return gameSeconds_; }

private:
    void onSceneChanged();
    void screens();
    void level();
    bool pressIfShown(const std::string& button, const std::string& what);
    void plan();
    // Level two: the nearest coin still there that the hero can walk to; false when none is.
    bool nearestCoin(int from, std::vector<int>& goalNodes, std::string& label);
    void steer();
    void stop();
    void say(const std::string& line);

    Engine& engine_;
    std::string scene_;
    int framesInScene_ = 0;
    double sceneStartTime_ = 0;
    double levelOneSeconds_ = 0;
    double gameSeconds_ = 0;
    double lastPress_ = -1;
    bool arrived_ = false;
    bool sawEnding_ = false;
    bool finished_ = false;

    // In a level.
    std::unique_ptr<check::LevelModel> level_;
    std::vector<char> avoid_;
    std::vector<char> reached_;
    std::vector<ObjectRef> modals_;  // the buttons that stop the game, as in the table  // level two: where he can walk from where he is
    std::vector<int> path_;
    std::size_t next_ = 0;
    std::string goal_;      // the object walked to
    ObjectRef goalObject_;  // level two's coin walked to: a new goal once it is taken
    std::optional<Vec3> goalPoint_;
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
// "SecondScene" (or finishes the game) or `maxSeconds` of frames have passed. The game's seed makes a run repeatable;
// the bot itself draws nothing at random.
struct AutoplayResult {
    bool arrived = false;
    bool finished = false;
    double gameSeconds = 0;
    double levelOneSeconds = 0;
    double frameSeconds = 0;
};
// With `wholeGame` it plays on to the ending and the start screen.
AutoplayResult runAutoplay(Engine& engine, double maxSeconds, bool wholeGame = false);

}  // namespace gold
