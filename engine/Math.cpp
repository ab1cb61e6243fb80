/*
 * Turns a unit quaternion into Euler angles in degrees by reading them out of its rotation matrix.
 */
#include "platform/Math.h"

#include <algorithm>
#include <cmath>

namespace gold {

Vec3 Quat::toEuler() const {
    // Inverse of euler(): R = Ry * Rx * Rz.
    constexpr float kDeg = 57.2957795130823f;
    float sinX = 2 * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin would give NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
    float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
    // Negative angles gain a full turn, so -90 comes back as 270.
    auto wrap = [](float d) { return d < 0 ? d + 360.0f : d; };
    return {wrap(ex * kDeg), wrap(ey * kDeg), wrap(ez * kDeg)};
}

}  // namespace gold
