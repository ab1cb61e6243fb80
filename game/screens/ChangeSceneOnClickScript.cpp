/*
 * Polls the input on each update and loads the configured scene on a press or touch.
 */
#include "game/screens/ChangeSceneOnClickScript.h"

#include "platform/Input.h"
#include "platform/Scenes.h"

namespace gold {

void ChangeSceneOnClickScript::update() {
    if (input().mouseButtonDown(0) || !input().touches().empty()) scenes().load(_nextScene);
}

}  // namespace gold
