/*
 * Loads the configured scene once, when the wait begun in start has run out.
 */
#include "game/screens/ChangeSceneAfterDelayScript.h"

#include "platform/Scenes.h"

namespace gold {

void ChangeSceneAfterDelayScript::start() { startSequence(changeAfterDelay()); }

Sequence ChangeSceneAfterDelayScript::changeAfterDelay() {
    co_await wait(_delay);
    scenes().load(_nextScene);
}

}  // namespace gold
