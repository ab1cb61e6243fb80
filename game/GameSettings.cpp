/*
 * Returns a string literal with the scenes in index order and the start screen's name; callers
 * never free it.
 */
#include "game/GameRegistry.h"

namespace gold {

const char* gameSettingsText() {
    return R"toml(
[scenes]
# Index 0 must be the consent screen.
build_list = ["Openloading", "StartSceneAccueil", "DescScene", "FirstSceneSplash", "FirstScene",
              "Transaction", "SeconSceneSplash", "SecondScene"]
start_screen = "StartSceneAccueil"
)toml";
}

}  // namespace gold
