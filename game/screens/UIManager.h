#pragma once
#include "platform/Script.h"

namespace gold {

// Shows and hides the settings panel, and reopens the consent screen.
class UIManager : public Script {
public:
    ObjectRef panelMenu;

    void awake();  // a button operation; the engine never calls it by itself
    void HideMenu();
    void ShowMenu();
    void OnUserClickAdsSettings();
};

}  // namespace gold
