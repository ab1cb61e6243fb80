/*
 * Assembles the scene text the hero tests share and gives typed access to the parts they drive. A
 * test calls heroScene first, then holds the stick or presses the button and steps frames. The
 * accessors look their object up by name on every call, so they need that scene to be loaded.
 */
#pragma once
// A hero standing on flat ground with his joystick and jump button, and optionally a camera.
#include <string>

#include "game/hero/FixedButton.h"
#include "game/hero/JoyScript.h"
#include "game/hero/ThirdPersonUserControl.h"
#include "platform/CharacterMotor.h"
#include "platform/Joystick.h"
#include "tests/physics/PhysicsFixture.h"

namespace gold {

class HeroFixture : public PhysicsFixture {
protected:
    // `camera` is the camera object's JSON, or empty for a scene without one.
    void heroScene(const std::string& camera) {
        // The capsule is 1.8 high with its centre at 0.9, so its bottom is at the object's origin:
        // a hero standing on ground at height 0 has a position y of about 0.
        std::string objects = std::string(kGround) + R"(,
            {"name": "ThirdPersonController", "tag": "player", "components": [
                {"type": "RigidBody", "mass": 2},
                {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
                {"type": "CharacterMotor"},
                {"type": "Animator"},
                {"type": "JoyScript", "LeftJoystick": "Joystick", "Button": "JumpButton"},
                {"type": "ThirdPersonUserControl"}]},
            {"name": "Joystick", "components": [{"type": "WidgetRect", "anchor": [0.25, 0.25], "size": [200, 200]},
                                                {"type": "Joystick", "deadZone": 0.1}]},
            {"name": "JumpButton", "components": [{"type": "FixedButton"}]})";
        // The camera text becomes one more element of the object list, so it must come without a
        // leading comma.
        if (!camera.empty()) objects += ", " + camera;
        scene(objects);
    }
    SceneObject& hero() { return obj("ThirdPersonController"); }
    ThirdPersonUserControl& control() { return *hero().get<ThirdPersonUserControl>(); }
    CharacterMotor& motor() { return *hero().get<CharacterMotor>(); }
    Joystick& stick() { return *obj("Joystick").get<Joystick>(); }
    FixedButton& jumpButton() { return *obj("JumpButton").get<FixedButton>(); }

    static constexpr const char* kPitchedCamera =
        R"({"name": "Camera", "tag": "MainCamera", "position": [0, 5, -5], "rotation": [45, 0, 0],
            "components": [{"type": "Camera"}]})";
};

}  // namespace gold
