#pragma once
namespace gold {
class Engine;
// Adds the figure animation module (figures from assets/figures/) to a new engine.
void installAnimation(Engine& engine);
}  // namespace gold
