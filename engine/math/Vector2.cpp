/*
 * Computes angles, bounded steps and length limits for 2D vectors. SignedAngle builds on Angle and
 * adds only the sign. SmoothDamp hands over to the template shared with Vector3, and its state
 * between calls lives in the caller's velocity.
 */
#include "engine/math/Vector2.h"

#include <ostream>

#include "engine/math/detail/SmoothDamp.h"

namespace engine {

float Vector2::Angle(Vector2 from, Vector2 to) {
    const double denom = std::sqrt(double(from.sqrMagnitude()) * double(to.sqrMagnitude()));
    if (denom < 1e-15) {
        return 0.0f;
    }
    const double cosine = std::clamp(double(Dot(from, to)) / denom, -1.0, 1.0);
    return static_cast<float>(std::acos(cosine) * Mathf::Rad2DegDouble);
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    // The sign comes from the 2D cross product: from (1, 0) to (0, 1) it is 1, giving +90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    const Vector2 delta = target - current;
    const float sqr = delta.sqrMagnitude();
    // A negative delta never snaps to the target but moves away from it; the zero test keeps the
    // division below valid.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta * (maxDistanceDelta / std::sqrt(sqr));
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    const float sqr = v.sqrMagnitude();
    return sqr > maxLength * maxLength ? v * (maxLength / std::sqrt(sqr)) : v;
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    return detail::SmoothDampVector(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

std::ostream& operator<<(std::ostream& os, Vector2 v) {
    return os << '(' << v.x << ", " << v.y << ')';
}

}  // namespace engine
