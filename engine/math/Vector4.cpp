/*
 * Holds Vector4's bounded straight-line move and its stream output.
 */
#include "engine/math/Vector4.h"

#include <ostream>

namespace engine {

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target,
                             float maxDistanceDelta) {
    const Vector4 delta = target - current;
    const float sqr = delta.sqrMagnitude();
    // Coincident points must return here, since the step below divides by the distance. A negative
    // delta skips arrival and moves away from target.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta * (maxDistanceDelta / std::sqrt(sqr));
}

std::ostream& operator<<(std::ostream& os, const Vector4& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

}  // namespace engine
