#pragma once
#include <string>

#include "platform/Script.h"

namespace gold {

// Changes scene on the first click or touch.
class ChangeSceneOnClickScript : public Script {
public:
    std::string _nextScene;

    void update() override;
};

}  // namespace gold
