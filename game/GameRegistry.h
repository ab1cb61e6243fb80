#pragma once
namespace gold {
class Registry;
// The one table of the game's script classes and game-state fields, by subsystem.
void registerGame(Registry& registry);
// The game's own settings over the engine's built-in ones (TOML): its scenes.
const char* gameSettingsText();

void registerScreenScripts(Registry& registry);
void registerHeroScripts(Registry& registry);
void registerWorldScripts(Registry& registry);
void registerAmbientScripts(Registry& registry);
void registerMazeScripts(Registry& registry);
void registerAdsScripts(Registry& registry);
void registerFlowScripts(Registry& registry);
}  // namespace gold
