#pragma once
// The statics of the script classes still to be written, and small helpers the game state shares.
#include <string>

#include "game/core/Statics.h"
#include "platform/Audio.h"
#include "platform/SceneObject.h"
#include "platform/Widgets.h"

namespace gold {

class Collider;

// The lives text: "x" and the figure, no space.
inline std::string livesText(int lives) {
    std::string text = "x";
    text += std::to_string(lives);
    return text;
}

}  // namespace gold
