#pragma once
// A fingerprint of where a run ended: every game-state value, the hero's place and the place of
// every moving body of the scene.
#include <cstdint>
#include <string>

namespace gold {
class Engine;

// One line per value, in a fixed order; places to a tenth of a millimetre.
std::string runStateText(Engine& engine);
// FNV-1a over the text, as 16 hex digits.
std::string runHash(Engine& engine);

}  // namespace gold
