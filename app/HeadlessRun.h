#pragma once
// The frame loop of a headless run: as fast as it can, or paced to the wall clock.
#include <string>
namespace gold {

class Engine;

// Steps frames until `seconds` of frame time have passed or the game quits. While game time
// stands still with buttons on screen, says once what the game is waiting for.
void runHeadless(Engine& engine, double seconds, bool realtime);

// The buttons a player could press now, by the panel they sit on; empty when there are none.
std::string waitingForPlayer(Engine& engine);

}  // namespace gold
