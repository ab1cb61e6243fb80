#pragma once
#include <string>

#include "platform/Script.h"

namespace gold {

// Changes scene a set time after the scene starts.
class ChangeSceneAfterDelayScript : public Script {
public:
    std::string _nextScene;
    float _delay = 5.0f;

    void start() override;

private:
    Sequence changeAfterDelay();
};

}  // namespace gold
