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

namespace {

// A ray from outside a capsule (the segment p-q grown by `radius`): the fraction where it enters.
bool rayEntersCapsule(const btVector3& p, const btVector3& q, btScalar radius, const btVector3& from,
                      const btVector3& to, btScalar& fraction) {
    const btVector3 e = q - p, m = from - p, d = to - from;
    const btScalar ee = e.length2(), md = m.dot(e), nd = d.dot(e);
    bool hit = false;
    fraction = 2;
    // The side of the cylinder, where it lies between the ends.
    const btScalar a = ee * d.length2() - nd * nd;
    if (a > btScalar(1e-12) * ee * d.length2()) {
        const btScalar b = ee * m.dot(d) - nd * md, c = ee * (m.length2() - radius * radius) - md * md;
        const btScalar disc = b * b - a * c;
        if (disc < 0) return false;  // misses the whole cylinder, the ends' spheres with it
        const btScalar t = (-b - std::sqrt(disc)) / a;
        const btScalar s = md + t * nd;  // along the axis, times ee
        if (t >= 0 && t <= 1 && s >= 0 && s <= ee) {
            fraction = t;
            hit = true;
        }
    }
    btVector3 normal;
    for (const btVector3* end : {&p, &q}) {
        btScalar t;
        if (rayEntersSphere(*end, radius, from, to, t, normal) && t < fraction) {
            fraction = t;
            hit = true;
        }
    }
    return hit;
}

btVector3 boxCorner(const btVector3& core, int bits) {
    return {bits & 1 ? core.x() : -core.x(), bits & 2 ? core.y() : -core.y(), bits & 4 ? core.z() : -core.z()};
}

}  // namespace

bool sphereMeetsSphere(const btVector3& centre, btScalar reach, const btVector3& from, const btVector3& to,
                       btScalar& fraction, btVector3& normal) {
    const btVector3 m = from - centre;
    if (m.length2() > reach * reach) return rayEntersSphere(centre, reach, from, to, fraction, normal);
    if ((to - from).dot(m) >= 0 || m.length2() <= 0) return false;
    fraction = 0;
    normal = m.normalized();
    return true;
}

bool sphereMeetsBox(const btTransform& box, const btVector3& core, btScalar rounding, const btVector3& from,
                    const btVector3& to, btScalar& fraction, btVector3& normal) {
    const btVector3 a = box.invXform(from), b = box.invXform(to);
    {
        // Starting against it, as Bullet's sweep has it: met at once going further in, free going out.
        btVector3 nearest, out;
        for (int i = 0; i < 3; ++i) nearest[i] = std::clamp(a[i], -core[i], core[i]);
        out = a - nearest;
        if (out.length2() <= rounding * rounding) {
            if (out.length2() <= 0) {
                int axis = 0;  // the centre inside the core: out through its nearest face
                for (int i = 1; i < 3; ++i)
                    if (core[i] - std::abs(a[i]) < core[axis] - std::abs(a[axis])) axis = i;
                out = btVector3(0, 0, 0);
                out[axis] = a[axis] < 0 ? -1 : 1;
            }
            if ((b - a).dot(out) >= 0) return false;
            fraction = 0;
            normal = box.getBasis() * out.normalized();
            return true;
        }
    }
    // The box grown by the rounding on every side holds the rounded one: where the ray enters
    // it says which part of the rounded box it can meet first (after Ericson's moving sphere).
    btTransform local = btTransform::getIdentity();
    const btVector3 grown = core + btVector3(rounding, rounding, rounding);
    btScalar t;
    btVector3 unused;
    if (!rayEntersBox(local, grown, a, b, t, unused)) {
        // Also when it starts inside the grown box, off a rounded edge: only an edge can be met.
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[i]) > grown[i]) return false;
        t = 0;
    }
    const btVector3 at = a + (b - a) * t;
    int below = 0, above = 0;  // which faces of the core box the entry lies beyond
    for (int i = 0; i < 3; ++i) {
        if (at[i] < -core[i]) below |= 1 << i;
        if (at[i] > core[i]) above |= 1 << i;
    }
    const int beyond = below | above;
    if (beyond != 0 && (beyond & (beyond - 1)) == 0) {
        if (t == 0) return false;  // a face of the grown box is flat: starting there is touching
        // A face: the entry is the hit.
    } else if (beyond == 7) {
        // A corner: the three edges that meet there, each a capsule.
        btScalar best = 2;
        const btVector3 corner = boxCorner(core, above);
        for (int axis = 0; axis < 3; ++axis) {
            btScalar s;
            if (rayEntersCapsule(corner, boxCorner(core, above ^ (1 << axis)), rounding, a, b, s)) best = std::min(best, s);
        }
        if (best > 1) return false;
        t = best;
    } else if (beyond != 0) {
        // An edge: along the one axis the entry lies within.
        const int along = 7 & ~beyond;
        if (!rayEntersCapsule(boxCorner(core, above), boxCorner(core, above | along), rounding, a, b, t)) return false;
    } else {
        return false;  // within the core box's extent on every axis yet outside the rounding: cannot be
    }
    const btVector3 centre = a + (b - a) * t;
    btVector3 nearest;
    for (int i = 0; i < 3; ++i) nearest[i] = std::clamp(centre[i], -core[i], core[i]);
    const btVector3 out = centre - nearest;
    if (out.length2() <= 0) return false;
    fraction = t;
    normal = box.getBasis() * out.normalized();
    return true;
}

}  // namespace gold
