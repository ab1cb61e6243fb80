#include "game/screens/UIManager.h"

#include "game/core/Catalog.h"
#include "platform/Preferences.h"
#include "platform/Scenes.h"
#include "platform/Time.h"

namespace gold {

void UIManager::awake() { panelMenu.setActive(false); }
void UIManager::HideMenu() { panelMenu.setActive(false); }
void UIManager::ShowMenu() { panelMenu.setActive(true); }

void UIManager::OnUserClickAdsSettings() {
    prefs().setInt(names::kNpa, -1);
    // The start screen stops the clock behind its canvas; the consent screen counts its wait
    // in game time and would never ask.
    gameTime().setTimeScale(1);
    scenes().load(names::kConsentIndex);
}

}  // namespace gold
