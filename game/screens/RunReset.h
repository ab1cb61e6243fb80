#pragma once

namespace gold {

// A new run from the start screen: level one's stage, the coins, the bottles and the level clock
// parts go back to 0. Lives and checkpoints stay as they were.
void resetRun();

}  // namespace gold
