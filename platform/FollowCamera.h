#pragma once
// A camera that follows a target (the hero) from behind: it trails with a little lag, swings its
// yaw behind the target's heading while the target runs, turns by hand (the input layer's
// "Orbit" axis and the input's view drags), and pulls in along a sphere cast from the target so
// that no wall stands between them, easing back out when the way is clear; pulled in, it looks
// down more steeply, so a hero backed against a wall stays in view. Its turn between two
// frames is held to `maxTurn`, except when the target jumps (a teleport): then it cuts at once.
#include <cstdint>

#include "platform/Layers.h"
#include "platform/Math.h"
#include "platform/Script.h"

namespace gold {

class FollowCamera : public Script {
public:
    ObjectRef target;
    float distance = 6.0f;      // metres from the look point
    float height = 1.5f;        // the look point, above the target's origin
    float pitch = 18.0f;        // degrees down
    float smoothing = 0.12f;    // seconds the look point takes to close most of its lag
    float swing = 1.0f;         // seconds the yaw takes to swing most of the way behind the heading
    bool followHeading = true;  // false: the yaw only turns by hand (a view from above)
    float swingDelay = 1.5f;    // seconds after a turn by hand before the yaw swings again
    float maxTurn = 4.0f;       // degrees per frame at most, outside cuts
    float orbitSpeed = 120.0f;  // degrees per second at full "Orbit"
    float dragSpeed = 0.3f;     // degrees per UI unit of drag
    float radius = 0.3f;        // of the sphere kept clear around the camera
    float easeOut = 4.0f;       // metres per second it moves back out once the way is clear
    float cutDistance = 3.0f;   // a target moving further than this in one frame has teleported
    float pullPitch = 30.0f;    // degrees it looks further down when a wall behind pulls it right in
    // What stops the camera: not a burst's flying pieces, nor the screen's widgets.
    LayerMask layers{~((1u << 8) | (1u << 5))};

    void afterUpdate() override;

    float yaw() const { return yaw_; }
    // Degrees turned by hand since the camera started; the controls follow these at once.
    float turnedByHand() const { return turnedByHand_; }
    // How many times it cut to a new place (its first frame included).
    int cuts() const { return cuts_; }
    // Set on the frame it cut.
    bool cutThisFrame() const { return cutFrame_ == lastFrame_ && cuts_ > 0; }
    // How far back it sits now, after pulling in.
    float currentDistance() const { return reach_; }

private:
    void cut(SceneObject& target);
    float clearReach(Vec3 from, Vec3 back, float wanted) const;
    void place(Vec3 from, Vec3 back);

    float yaw_ = 0;
    float pitch_ = 0;  // the pitch in use: `pitch`, raised while a wall behind pulls the camera in
    float reach_ = 0;
    float pendingTurn_ = 0;
    float turnedByHand_ = 0;
    double lastHandTurn_ = -1e9;
    Vec3 look_;
    Vec3 lastTarget_;
    std::uint64_t lastFrame_ = 0;
    std::uint64_t cutFrame_ = 0;
    int cuts_ = 0;
};

}  // namespace gold
