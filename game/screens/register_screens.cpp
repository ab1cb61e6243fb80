#include "game/GameRegistry.h"
#include "game/screens/ChangeSceneAfterDelayScript.h"
#include "game/screens/ChangeSceneOnClickScript.h"
#include "game/screens/UIManager.h"
#include "platform/Registry.h"

namespace gold {

void registerScreenScripts(Registry& r) {
    r.add<ChangeSceneAfterDelayScript>("ChangeSceneAfterDelayScript")
        .field("_nextScene", &ChangeSceneAfterDelayScript::_nextScene)
        .field("_delay", &ChangeSceneAfterDelayScript::_delay);
    r.add<ChangeSceneOnClickScript>("ChangeSceneOnClickScript").field("_nextScene", &ChangeSceneOnClickScript::_nextScene);
    r.add<UIManager>("UIManager")
        .field("panelMenu", &UIManager::panelMenu)
        .op("awake", &UIManager::awake)
        .op("HideMenu", &UIManager::HideMenu)
        .op("ShowMenu", &UIManager::ShowMenu)
        .op("OnUserClickAdsSettings", &UIManager::OnUserClickAdsSettings);
}

}  // namespace gold
