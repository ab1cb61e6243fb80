#pragma once
namespace gold {
class Registry;
// The engine's own components, in the same table as the game's scripts.
void registerEngineComponents(Registry& registry);
}  // namespace gold
