#include "game/GameRegistry.h"
#include "game/hero/FixedButton.h"
#include "game/hero/FixedTouchField.h"
#include "game/hero/JoyButton.h"
#include "game/hero/JoyScript.h"
#include "game/hero/ThirdPersonUserControl.h"
#include "platform/Registry.h"

namespace gold {

void registerHeroScripts(Registry& r) {
    r.add<FixedButton>("FixedButton");
    r.add<JoyButton>("JoyButton");
    r.add<FixedTouchField>("FixedTouchField");
    r.add<JoyScript>("JoyScript")
        .field("LeftJoystick", &JoyScript::LeftJoystick)
        .field("Button", &JoyScript::Button);
    r.add<ThirdPersonUserControl>("ThirdPersonUserControl");
}

}  // namespace gold
