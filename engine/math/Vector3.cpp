/*
 * Implements the 3D operations that need angles, rotation or smoothing. RotateTowards and
 * SlerpUnclamped share one path: DirectionsOf splits two vectors into unit directions and their
 * angle, TurnToward rotates the first direction, and the result is scaled to a separately computed
 * length. Vectors too short to have a direction leave that path early and are moved or
 * interpolated in a straight line.
 */
#include "engine/math/Vector3.h"

#include <ostream>

#include "engine/math/detail/SmoothDamp.h"

namespace engine {

namespace {

constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Some unit vector perpendicular to unit vector v.
Vector3 AnyPerpendicular(const Vector3& v) {
    // Crossing with a nearly parallel vector would give almost zero, so a v close to the x axis is
    // crossed with up instead of right.
    const Vector3 other = std::fabs(v.x) < 0.9f ? Vector3::right : Vector3::up;
    return Vector3::Cross(v, other).normalized();
}

// Unit vector `from` turned by `radians` in the plane that contains unit vector `toward`;
// perpendicular picks the plane when the two are (anti)parallel.
Vector3 TurnToward(const Vector3& from, const Vector3& toward, double cosine, float radians) {
    // Removing the part of toward that lies along from leaves the in-plane direction at right
    // angles to it. For parallel or opposite inputs almost nothing remains.
    Vector3 perpendicular = toward - from * static_cast<float>(cosine);
    if (perpendicular.sqrMagnitude() < 1e-12f) {
        perpendicular = AnyPerpendicular(from);
    } else {
        perpendicular.Normalize();
    }
    return (from * std::cos(radians) + perpendicular * std::sin(radians)).normalized();
}

// Two vectors of non-zero length as unit directions with the angle between them, radians.
struct Directions {
    Vector3 from;
    Vector3 to;
    double cosine;
    float angle;
};

// Divides by both lengths, so callers must rule out zero lengths first.
Directions DirectionsOf(const Vector3& a, float lengthA, const Vector3& b, float lengthB) {
    const Vector3 from = a / lengthA;
    const Vector3 to = b / lengthB;
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns
    // NaN.
    const double cosine = std::clamp(double(Vector3::Dot(from, to)), -1.0, 1.0);
    return {from, to, cosine, static_cast<float>(std::acos(cosine))};
}

}  // namespace

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    // The product is formed in double because it can leave float range: two vectors of length 1e10
    // give 1e40.
    const double denom = std::sqrt(double(from.sqrMagnitude()) * double(to.sqrMagnitude()));
    if (denom < 1e-15) {
        return 0.0f;
    }
    const double cosine = std::clamp(double(Dot(from, to)) / denom, -1.0, 1.0);
    return static_cast<float>(std::acos(cosine) * kRadToDeg);
}

// Only the side of axis matters, not its length. With axis up, forward to right gives +90 and
// right to forward gives -90.
float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target,
                             float maxDistanceDelta) {
    const Vector3 delta = target - current;
    const float sqr = delta.sqrMagnitude();
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta * (maxDistanceDelta / std::sqrt(sqr));
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxDegreesDelta,
                               float maxMagnitudeDelta) {
    const float currentLength = current.magnitude();
    const float targetLength = target.magnitude();
    if (currentLength <= kEpsilon || targetLength <= kEpsilon) {
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    const Directions d = DirectionsOf(current, currentLength, target, targetLength);
    const float length = Mathf::MoveTowards(currentLength, targetLength, maxMagnitudeDelta);
    const float maxRadiansDelta = maxDegreesDelta * Mathf::Deg2Rad;
    // The angle is never negative, so a negative delta cannot pass this test. Returning d.to
    // directly lands on the target direction without rounding from another turn.
    if (d.angle <= maxRadiansDelta) {
        return d.to * length;
    }
    // A negative delta turns away, at most until the direction is opposite the target.
    const float step = Mathf::Max(maxRadiansDelta, d.angle - Mathf::PI);
    return TurnToward(d.from, d.to, d.cosine, step) * length;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float lengthA = a.magnitude();
    const float lengthB = b.magnitude();
    if (lengthA <= kEpsilon || lengthB <= kEpsilon) {
        return LerpUnclamped(a, b, t);
    }
    const Directions d = DirectionsOf(a, lengthA, b, lengthB);
    // Halfway from (2, 0, 0) to (0, 4, 0) the turn is 45 degrees and the length 3, about (2.12,
    // 2.12, 0). A t above 1 keeps turning past b.
    return TurnToward(d.from, d.to, d.cosine, d.angle * t) *
           Mathf::LerpUnclamped(lengthA, lengthB, t);
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // velocity is read and rewritten on each call, so the caller must keep it between steps of the
    // same motion.
    return detail::SmoothDampVector(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace engine
