#include "engine/physics/RayShapes.h"

#include <algorithm>
#include <cmath>

namespace gold {

bool rayEntersBox(const btTransform& box, const btVector3& half, const btVector3& from, const btVector3& to,
                  btScalar& fraction, btVector3& normal) {
    const btVector3 a = box.invXform(from);
    const btVector3 d = box.invXform(to) - a;
    btScalar enter = -1, leave = 1;  // along the ray, 0 at `from` and 1 at `to`
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < btScalar(1e-12)) {
            if (std::abs(a[i]) > half[i]) return false;  // alongside the slab, outside it
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        const btScalar s = d[i] > 0 ? btScalar(-1) : btScalar(1);  // the face met first
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0 || enter < 0 || enter > 1) return false;
    btVector3 local(0, 0, 0);
    local[axis] = side;
    fraction = enter;
    normal = box.getBasis() * local;
    return true;
}

bool rayEntersSphere(const btVector3& centre, btScalar radius, const btVector3& from, const btVector3& to,
                     btScalar& fraction, btVector3& normal) {
    const btVector3 d = to - from, m = from - centre;
    const btScalar c = m.length2() - radius * radius;
    if (c <= 0) return false;  // starts inside
    const btScalar aa = d.length2(), b = m.dot(d);
    if (b >= 0 || aa <= 0) return false;  // heading away
    const btScalar disc = b * b - aa * c;
    if (disc < 0) return false;
    const btScalar t = (-b - std::sqrt(disc)) / aa;
    if (t < 0 || t > 1) return false;
    fraction = t;
    normal = (m + d * t).normalized();
    return true;
}

}  // namespace gold
