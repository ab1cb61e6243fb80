#pragma once
// Where a ray first enters a box or a sphere, worked out in closed form. Bullet casts a ray at a
// convex shape by iterating, a few thousand instructions for each box a ground ray reaches.
// Both answer as Bullet's cast does: the fraction of the way from `from` to `to`, and the world
// normal of the surface entered; a ray that starts inside the shape does not hit it.
#include <LinearMath/btTransform.h>

namespace gold {

bool rayEntersBox(const btTransform& box, const btVector3& halfExtents, const btVector3& from, const btVector3& to,
                  btScalar& fraction, btVector3& normal);
bool rayEntersSphere(const btVector3& centre, btScalar radius, const btVector3& from, const btVector3& to,
                     btScalar& fraction, btVector3& normal);

// Where a sphere whose centre moves from `from` to `to` first touches a box, as a ray of its
// centre meets the box grown by `rounding` (the sphere's radius and the box's margin) with
// rounded edges and corners. `core` is the half extents without the margin, `normal` the
// world normal of the surface touched. A sphere that starts touching the box meets it at once
// (fraction 0) if it moves further in, and not at all if it moves away, as Bullet's sweep does.
bool sphereMeetsBox(const btTransform& box, const btVector3& core, btScalar rounding, const btVector3& from,
                    const btVector3& to, btScalar& fraction, btVector3& normal);
// The same for a sphere: `reach` is the two radii together.
bool sphereMeetsSphere(const btVector3& centre, btScalar reach, const btVector3& from, const btVector3& to,
                       btScalar& fraction, btVector3& normal);

}  // namespace gold
