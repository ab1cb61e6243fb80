#pragma once
// Small helpers the game state shares. Each script class keeps its own statics in its header
// (game/core/Statics.h).
#include <string>

#include "game/core/Statics.h"

namespace gold {

// The lives text: "x" and the figure, no space.
inline std::string livesText(int lives) {
    std::string text = "x";
    text += std::to_string(lives);
    return text;
}

}  // namespace gold
