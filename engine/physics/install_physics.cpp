/*
 * Ties scene-file keys to the setters and fields of the physics components, the camera and the
 * joystick, and builds the engine's physics world from its settings. installPhysics registers the
 * components, then makes the world, applies the layer pairs and the birth time to it, and hands it
 * to the engine last. Values a scene gets wrong end as scene errors, raised by a check beside the
 * key or passed on from a setter; wrong settings end as runtime errors that stop the install.
 */
#include "engine/physics/install_physics.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldPhysics.h"
#include "platform/CharacterMotor.h"
#include "platform/FollowCamera.h"
#include "platform/Joystick.h"
#include "platform/Layers.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace gold {

namespace {

// Setters that refuse a value say why; the scene loader adds the file, object and key.
template <class F>
void orSceneError(F&& f) {
    // Only std::invalid_argument is turned into a SceneError; other exceptions pass through
    // unchanged.
    try {
        f();
    } catch (const std::invalid_argument& e) {
        throw SceneError(e.what());
    }
}

// Adds the keys the collider shapes share and returns the builder, so a shape's own keys chain on.
// It takes a non-const reference, which is why callers keep the builder in a named variable first:
// a temporary would not bind.
template <class C>
Registry::Builder<C>& colliderFields(Registry::Builder<C>& b) {
    return b.custom("isTrigger", [](C& c, const FieldSource& s) { c.setTrigger(s.asBool()); })
        .custom("center", [](C& c, const FieldSource& s) { c.setCenter(s.asVec3()); })
        .custom("friction", [](C& c, const FieldSource& s) { c.setFriction(s.asFloat()); })
        .custom("bounciness", [](C& c, const FieldSource& s) { c.setBounciness(s.asFloat()); });
}

}  // namespace

void registerPhysicsComponents(Registry& r) {
    r.add<RigidBody>("RigidBody")
        .custom("mass", [](RigidBody& b, const FieldSource& s) { b.setMass(s.asFloat()); })
        .custom("isKinematic", [](RigidBody& b, const FieldSource& s) { b.setKinematic(s.asBool()); })
        .custom("useGravity", [](RigidBody& b, const FieldSource& s) { b.setUseGravity(s.asBool()); })
        .custom("drag", [](RigidBody& b, const FieldSource& s) { b.setDrag(s.asFloat()); })
        .custom("angularDrag", [](RigidBody& b, const FieldSource& s) { b.setAngularDrag(s.asFloat()); })
        .custom("allowSleep", [](RigidBody& b, const FieldSource& s) { b.setAllowSleep(s.asBool()); })
        .custom("velocity", [](RigidBody& b, const FieldSource& s) { b.setVelocity(s.asVec3()); })
        .custom("freezeRotation", [](RigidBody& b, const FieldSource& s) { b.setFreezeRotation(s.asBool()); })
        .custom("freezeRotationX", [](RigidBody& b, const FieldSource& s) {
            // The per-axis keys change one axis and hand the other two back as they stand, so they
            // add up in whatever order a scene lists them: X true and then Z true ends in a call
            // with true, false, true.
            b.setFreezeRotation(s.asBool(), b.rotationFrozen(1), b.rotationFrozen(2));
        })
        .custom("freezeRotationY", [](RigidBody& b, const FieldSource& s) {
            b.setFreezeRotation(b.rotationFrozen(0), s.asBool(), b.rotationFrozen(2));
        })
        .custom("freezeRotationZ", [](RigidBody& b, const FieldSource& s) {
            b.setFreezeRotation(b.rotationFrozen(0), b.rotationFrozen(1), s.asBool());
        })
        .custom("freezePositionX", [](RigidBody& b, const FieldSource& s) {
            b.setFreezePosition(s.asBool(), b.positionFrozen(1), b.positionFrozen(2));
        })
        .custom("freezePositionY", [](RigidBody& b, const FieldSource& s) {
            b.setFreezePosition(b.positionFrozen(0), s.asBool(), b.positionFrozen(2));
        })
        .custom("freezePositionZ", [](RigidBody& b, const FieldSource& s) {
            b.setFreezePosition(b.positionFrozen(0), b.positionFrozen(1), s.asBool());
        });

    auto box = r.add<BoxCollider>("BoxCollider");
    colliderFields(box)
        .custom("size", [](BoxCollider& c, const FieldSource& s) { c.setSize(s.asVec3()); })
        // Fits to the mesh of a MeshHolder listed before the collider.
        .custom("fitToMesh", [](BoxCollider& c, const FieldSource& s) {
            // False does nothing, and does not undo an earlier fit; true with no mesh to fit is
            // reported against the key.
            if (s.asBool() && !c.fitToMesh()) s.fail("the object shows no mesh (list its MeshHolder before the collider)");
        });
    auto sphere = r.add<SphereCollider>("SphereCollider");
    colliderFields(sphere).custom("radius", [](SphereCollider& c, const FieldSource& s) { c.setRadius(s.asFloat()); });
    auto capsule = r.add<CapsuleCollider>("CapsuleCollider");
    colliderFields(capsule)
        .custom("radius", [](CapsuleCollider& c, const FieldSource& s) { c.setRadius(s.asFloat()); })
        .custom("height", [](CapsuleCollider& c, const FieldSource& s) { c.setHeight(s.asFloat()); })
        .custom("direction", [](CapsuleCollider& c, const FieldSource& s) {
            // Read outside the wrapper, so only a refusal by setDirection is reworded; an error in
            // reading the value keeps its own form.
            int axis = s.asInt();
            orSceneError([&] { c.setDirection(axis); });
        });
    auto mesh = r.add<MeshCollider>("MeshCollider");
    colliderFields(mesh).custom("mesh", [](MeshCollider& c, const FieldSource& s) {
        std::string name = s.asString();
        orSceneError([&] { c.setMesh(name); });
    });

    // Ranges as the settings have them; a level cannot change the thread count.
    auto tuned = [](auto member, double low, double high) {
        // Captures by value: the returned setter runs after `tuned` has returned, when references
        // to its parameters would dangle.
        return [member, low, high](WorldPhysics& w, const FieldSource& s) {
            const double v = s.asFloat();
            // Written as "not within" so that NaN, which fails both comparisons, is refused too;
            // testing for v < low or v > high would let it through. Both ends of the range are
            // allowed.
            if (!(v >= low && v <= high))
                s.fail("expected a number from " + std::to_string(low) + " to " + std::to_string(high));
            // The expression is an lvalue, so decltype yields a reference; it is stripped to cast
            // to the member's own type.
            w.tuning.*member = static_cast<std::remove_reference_t<decltype(w.tuning.*member)>>(v);
        };
    };
    r.add<WorldPhysics>("WorldPhysics")
        .custom("solverPasses", [](WorldPhysics& w, const FieldSource& s) {
            // Read as a whole number, so it does not go through `tuned`, which reads a float. Zero
            // passes are refused.
            const int v = s.asInt();
            if (v < 1 || v > 1000) s.fail("expected a whole number from 1 to 1000");
            w.tuning.solverPasses = v;
        })
        .custom("sleepSpeed", tuned(&PhysicsTuning::sleepSpeed, 0, 1e6))
        .custom("sleepTurnSpeed", tuned(&PhysicsTuning::sleepTurnSpeed, 0, 1e6))
        .custom("sleepAfter", tuned(&PhysicsTuning::sleepAfter, 0, 1e6))
        .custom("boundsPadding", tuned(&PhysicsTuning::boundsPadding, 0, 10));

    // Plain data members, bound by member pointer. A member that needs a check or a side effect
    // when set belongs in custom, like the body's keys above.
    r.add<CharacterMotor>("CharacterMotor")
        .field("walkSpeed", &CharacterMotor::walkSpeed)
        .field("movingTurnSpeed", &CharacterMotor::movingTurnSpeed)
        .field("stationaryTurnSpeed", &CharacterMotor::stationaryTurnSpeed)
        .field("jumpPower", &CharacterMotor::jumpPower)
        .field("gravityMultiplier", &CharacterMotor::gravityMultiplier)
        .field("groundCheckDistance", &CharacterMotor::groundCheckDistance)
        .field("crouchHeight", &CharacterMotor::crouchHeight)
        .field("turnRamp", &CharacterMotor::turnRamp);

    r.add<FollowCamera>("FollowCamera")
        .field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("pitch", &FollowCamera::pitch)
        .field("smoothing", &FollowCamera::smoothing)
        .field("swing", &FollowCamera::swing)
        .field("followHeading", &FollowCamera::followHeading)
        .field("swingDelay", &FollowCamera::swingDelay)
        .field("maxTurn", &FollowCamera::maxTurn)
        .field("orbitSpeed", &FollowCamera::orbitSpeed)
        .field("dragSpeed", &FollowCamera::dragSpeed)
        .field("radius", &FollowCamera::radius)
        .field("easeOut", &FollowCamera::easeOut)
        .field("cutDistance", &FollowCamera::cutDistance)
        .field("pullPitch", &FollowCamera::pullPitch)
        .field("layers", &FollowCamera::layers);

    r.add<Joystick>("Joystick")
        .field("handleRange", &Joystick::handleRange)
        .field("deadZone", &Joystick::deadZone)
        .custom("axes", [](Joystick& j, const FieldSource& s) {
            // parseAxes reports a bad word by returning false rather than by throwing, so the
            // error is raised here and needs no wrapper.
            if (!Joystick::parseAxes(s.asString(), j.axes))
                throw SceneError("expected \"both\", \"horizontal\" or \"vertical\"");
        });
}

// Adds the physics module to a new engine, with its components in the engine's registry.
void installPhysics(Engine& engine) {
    // A second call on the same engine changes nothing: the components are not registered twice
    // and the first world stays.
    if (engine.module<PhysicsWorld>()) return;
    registerPhysicsComponents(engine.registry());
    // Owned here until the end. If a setting below is refused, the exception frees this world and
    // the engine gets no physics module, though the components stay registered.
    auto world = std::make_unique<PhysicsWorld>(engine, physicsTuning(engine.settings()));
    // Each setting is a list of "Layer/Layer" pairs.
    auto layerPairs = [&](const std::string& key, auto apply) {
        // Pairs are applied one by one, so those before a bad one have already reached the world;
        // that leaves no trace, since the world is dropped with the exception.
        for (const std::string& pair : engine.settings().getStrings(key)) {
            // Splits at the first slash and trims nothing: "A/B" gives "A" and "B", while "A / B"
            // looks up "A " with its space. Without a slash both sides become -1 and take the same
            // error as an unknown name.
            const auto slash = pair.find('/');
            const int a = slash == std::string::npos ? -1 : layers::byName(pair.substr(0, slash));
            const int b = slash == std::string::npos ? -1 : layers::byName(pair.substr(slash + 1));
            if (a < 0 || b < 0)
                throw std::runtime_error("settings: " + key + ": \"" + pair + "\" is not two layer names as \"Layer/Layer\"");
            apply(a, b);
        }
    };
    // Listed pairs are switched off; the others keep what the world starts with.
    layerPairs("physics.separate_layers", [&](int a, int b) { world->setLayerCollision(a, b, false); });
    layerPairs("physics.apart_at_birth", [&](int a, int b) { world->setApartAtBirth(a, b); });
    const double spray = engine.settings().getDouble("physics.apart_at_birth_seconds");
    // Checked before the narrowing to float, and again in the form that refuses NaN.
    if (!(spray >= 0 && spray <= 10))
        throw std::runtime_error("settings: physics.apart_at_birth_seconds: " + std::to_string(spray) +
                                 " is out of range (0 to 10)");
    world->setApartAtBirthSeconds(static_cast<float>(spray));
    // The move leaves `world` null, so further setup of it has to come above this line.
    engine.addModule(std::move(world));
}

}  // namespace gold
