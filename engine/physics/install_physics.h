#pragma once
// Adds the physics module (Bullet world, bodies, colliders, the character motor) to an engine.
namespace gold {
class Engine;
void installPhysics(Engine& engine);
}  // namespace gold
