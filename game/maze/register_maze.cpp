/*
 * Registers MazeLoader and its settings by name, along with the position in the digit sequence.
 */
#include "game/GameRegistry.h"
#include "game/core/StateBinding.h"
#include "game/maze/MazeLoader.h"
#include "game/maze/ProceduralNumberGenerator.h"
#include "platform/Registry.h"

namespace gold {

void registerMazeScripts(Registry& registry) {
    registry.add<MazeLoader>("MazeLoader")
        .field("mazeRows", &MazeLoader::mazeRows)
        .field("mazeColumns", &MazeLoader::mazeColumns)
        .field("wall", &MazeLoader::wall)
        .field("floor", &MazeLoader::floor)
        .field("size", &MazeLoader::size)
        .field("origin", &MazeLoader::origin);
    // Carving continues from this position, so its value at the start decides which maze a given
    // grid becomes.
    GOLD_STATE(registry, ProceduralNumberGenerator, currentPosition);
}

}  // namespace gold
