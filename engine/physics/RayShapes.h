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

}  // namespace gold
