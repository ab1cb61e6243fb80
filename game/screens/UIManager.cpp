#include "game/screens/UIManager.h"

#include "game/core/Catalog.h"
#include "platform/Preferences.h"
#include "platform/Scenes.h"

namespace gold {

void UIManager::awake() { panelMenu.setActive(false); }
void UIManager::HideMenu() { panelMenu.setActive(false); }
void UIManager::ShowMenu() { panelMenu.setActive(true); }

void UIManager::OnUserClickAdsSettings() {
    prefs().setInt(names::kNpa, -1);
    scenes().load(names::kConsentIndex);
}

}  // namespace gold
