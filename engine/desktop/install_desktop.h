#pragma once
#include "engine/desktop/DesktopModule.h"

namespace gold {

class Engine;

// Opens the window (and the audio device) and plugs them into the engine's frame. Throws
// std::runtime_error when no window can be opened; a missing audio device only warns.
DesktopModule& installDesktop(Engine& engine, DesktopConfig config);

// Where the game's own files are: fonts from the system, sounds and pictures from assets/.
DesktopConfig defaultDesktopConfig(Engine& engine);

}  // namespace gold
