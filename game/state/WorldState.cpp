/*
 * Shows coins again, and finds and parks the rolling spheres. One table drives both sphere
 * functions: findSpheres stores the objects in the class-level state, and restSpheres reads them
 * back from there, so finding has to come first.
 */
#include "game/state/WorldState.h"

#include "game/core/Catalog.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace gold {

namespace {

struct RestPlace {
    const char* name;
    // A pointer to member lets a loop reach the right field, so a further sphere needs a field and
    // a table row but no new code.
    ObjectRef PositionClassStatics::*field;
    Vec3 position;
};

const RestPlace kRestPlaces[] = {
    {"SphereB1", &PositionClassStatics::sphereb1, {79, 24, 188}},
    {"SphereB2", &PositionClassStatics::sphereb2, {77, 27, 187}},
    {"SphereB3", &PositionClassStatics::sphereb3, {85, 32, 197}},
    {"SphereB4", &PositionClassStatics::sphereb4, {88, 34, 200}},
    {"SphereB5", &PositionClassStatics::sphereb5, {87, 28, 200}},
    {"SphereC1", &PositionClassStatics::spherec1, {42, 24, 351}},
    {"SphereC2", &PositionClassStatics::spherec2, {41, 26, 362}},
    {"SphereC3", &PositionClassStatics::spherec3, {41, 24, 315}},
    {"SphereC4", &PositionClassStatics::spherec4, {44, 25, 326}},
    {"SphereC5", &PositionClassStatics::spherec5, {46, 28, 338}},
};

}  // namespace

void showCoin(Collider* collider) {
    // A null collider is accepted and ignored.
    if (!collider) return;
    collider->object().setTag(names::kTagCoin);
    collider->object().setActive(true);
}

void findSpheres() {
    auto& s = statics<PositionClassStatics>();
    // The B spheres wait hidden until the hero comes back, so hidden objects count too.
    for (const RestPlace& r : kRestPlaces) s.*r.field = world::findAny(r.name);
}

void restSpheres() {
    auto& s = statics<PositionClassStatics>();
    for (const RestPlace& r : kRestPlaces) {
        auto body = (s.*r.field).get<RigidBody>();
        // A sphere without a rigid body is skipped and the rest are still placed.
        if (!body) continue;
        // Made kinematic before the move, so that forces no longer drive it away from its place;
        // SphereB1, for example, then stays at (79, 24, 188).
        body->setKinematic(true);
        body->transform().setPosition(r.position);
    }
}

}  // namespace gold
