/*
 * Builds, converts and blends rotations held as quaternions. Euler angles turn about z first, then
 * x, then y, and eulerAngles undoes exactly that order, so the two must change together. Since q
 * and -q are the same rotation, the comparing and blending code flips signs or takes absolute
 * values to stay on the shorter arc. Most results pass through normalized(), which turns a
 * near-zero quaternion into identity. Trigonometry runs in double and is narrowed to float at the
 * end.
 */
#include "engine/math/Quaternion.h"

#include <ostream>

namespace engine {

namespace {

// Degrees wrapped into [0, 360).
float WrapDegrees(double degrees) {
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 below.
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    const float result = static_cast<float>(wrapped);
    // A tiny negative angle such as -1e-9 wraps to just under 360 in double and rounds up to 360
    // as a float; returning 0 keeps the range half-open.
    return result >= 360.0f ? 0.0f : result;
}

// Quaternion of the orthonormal basis with columns right, up, forward (Shepperd's method:
// branch on the largest diagonal term for precision).
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    const float trace = r.x + u.y + f.z;
    Quaternion q;
    if (trace > 0.0f) {
        // For a pure rotation the trace is 4w² - 1, so s is 4w, here above 2 and a
        // well-conditioned divisor. The identity basis has trace 3, s = 4 and w = 1.
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        // Here s is four times x, the largest of x, y and z; the next two branches do the same for
        // y and z. Half a turn about x has diagonal 1, -1, -1, so s = 4, x = 1 and w = 0.
        const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.normalized();
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    const double hx = x * Mathf::Deg2RadDouble * 0.5;
    const double hy = y * Mathf::Deg2RadDouble * 0.5;
    const double hz = z * Mathf::Deg2RadDouble * 0.5;
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    // Expanded qy * qx * qz.
    return {static_cast<float>(cy * sx * cz + sy * cx * sz),
            static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz),
            static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = normalized();
    const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    // Rotation matrix terms of R = Ry * Rx * Rz.
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m12 = 2.0 * (qy * qz - qw * qx);
    const double m20 = 2.0 * (qx * qz - qw * qy);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);

    // The matrix row (m10, m11, m12) is (cos x sin z, cos x cos z, -sin x), so this is the
    // absolute value of cos x. The x angle therefore lies within 90 degrees of zero before
    // wrapping: Euler(100, 0, 0) reads back as (80, 180, 180), the same rotation.
    const double cosX = std::sqrt(m10 * m10 + m11 * m11);
    const double ax = std::atan2(-m12, cosX);
    double ay;
    double az;
    if (cosX > 1e-6) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Gimbal lock: y and z turn about the same axis; put all of it into y.
        ay = std::atan2(-m20, m00);
        // At x = 90 the matrix depends only on y - z, so Euler(90, 30, 10) reads back as about
        // (90, 20, 0). At x = -90 it is y + z.
        az = 0.0;
    }
    return {WrapDegrees(ax * Mathf::Rad2DegDouble), WrapDegrees(ay * Mathf::Rad2DegDouble),
            WrapDegrees(az * Mathf::Rad2DegDouble)};
}

Quaternion Quaternion::AngleAxis(float angleDegrees, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) {
        return identity;
    }
    // A quaternion stores the half angle: 90 degrees about (0, 1, 0) gives y = w = 0.7071.
    const double half = angleDegrees * Mathf::Deg2RadDouble * 0.5;
    const float s = static_cast<float>(std::sin(half));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
    Quaternion q = normalized();
    if (q.w < 0.0f) {
        // Same rotation; a non-negative w gives the shorter angle.
        q = {-q.x, -q.y, -q.z, -q.w};
    }
    const double halfSin = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z);
    // atan2 stays precise for small angles, where acos of a w close to 1 would lose digits.
    const double half = std::atan2(halfSin, double(q.w));
    angleDegrees = static_cast<float>(2.0 * half * Mathf::Rad2DegDouble);
    // With almost no rotation the axis is undefined and the division below would blow up rounding
    // noise, so a fixed unit axis is reported.
    if (halfSin < 1e-7) {
        angleDegrees = 0.0f;
        axis = Vector3::right;
        return;
    }
    axis = Vector3(static_cast<float>(q.x / halfSin), static_cast<float>(q.y / halfSin),
                   static_cast<float>(q.z / halfSin));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) {
        return identity;
    }
    Vector3 r = Vector3::Cross(up, f);
    // up is zero or parallel to forward and fixes no roll, so the shortest turn from the forward
    // axis is used. up is not normalized first, so its length affects this threshold.
    if (r.sqrMagnitude() < 1e-12f) {
        return FromToRotation(Vector3::forward, f);
    }
    r.Normalize();
    // up is just a hint; this recomputes it perpendicular to f. Both factors are unit length and
    // perpendicular, so the result needs no normalizing.
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& fromIn, const Vector3& toIn) {
    const Vector3 from = fromIn.normalized();
    const Vector3 to = toIn.normalized();
    if (from.sqrMagnitude() == 0.0f || to.sqrMagnitude() == 0.0f) {
        return identity;
    }
    const float cosine = Vector3::Dot(from, to);
    // Near 180 degrees both the cross product and 1 + cosine below approach zero and would leave
    // no usable axis.
    if (cosine < -1.0f + 1e-6f) {
        // Opposite: half a turn about any perpendicular axis.
        const Vector3 other = std::fabs(from.x) < 0.9f ? Vector3::right : Vector3::up;
        // The 0.9 test picks a helper axis that is not nearly parallel to from, so this cross
        // product has a clear direction.
        const Vector3 axis = Vector3::Cross(from, other).normalized();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 c = Vector3::Cross(from, to);
    // The cross product has length sin(angle), and (axis * sin, 1 + cos) is the half-angle
    // quaternion scaled by 2 cos(angle / 2), so normalizing suffices without trigonometry. At 90
    // degrees both parts are 1 and become 0.7071.
    return Quaternion(c.x, c.y, c.z, 1.0f + cosine).normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const double dot =
        std::fabs(double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w);
    // Also keeps rounding above 1 away from acos. Unit quaternions less than about 0.16 degrees
    // apart count as equal.
    if (dot > 1.0 - 1e-6) {
        return 0.0f;
    }
    return static_cast<float>(std::acos(dot) * 2.0 * Mathf::Rad2DegDouble);
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Avoids dividing by zero and lands exactly on the target. Otherwise the fraction is the
    // allowed share of the angle: 30 of 90 degrees gives t = 1/3.
    if (angle == 0.0f) {
        return to;
    }
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    double dot =
        double(a.x) * bIn.x + double(a.y) * bIn.y + double(a.z) * bIn.z + double(a.w) * bIn.w;
    Quaternion b = bIn;
    // A negative dot means b lies on the far side; its negation is the same rotation by the
    // shorter way.
    if (dot < 0.0) {
        dot = -dot;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    double wa;
    double wb;
    // sinTheta would be almost zero here, so plain linear weights replace the sine ratio.
    if (dot > 1.0 - 1e-9) {
        wa = 1.0 - t;
        wb = t;
    } else {
        const double theta = std::acos(dot);
        const double sinTheta = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Quaternion(
               static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
               static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w))
        .normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Blends components and renormalizes: the same arc as SlerpUnclamped between unit inputs, but not
// at constant angular speed.
Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    const Quaternion b = Dot(a, bIn) < 0.0f ? Quaternion(-bIn.x, -bIn.y, -bIn.z, -bIn.w) : bIn;
    return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t)
        .normalized();
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float sqr = Dot(q, q);
    if (sqr < 1e-20f) {
        return identity;
    }
    // Dividing by the squared length makes this a true inverse for non-unit input too: (0, 0, 0,
    // 2) gives w = 0.5.
    return {-q.x / sqr, -q.y / sqr, -q.z / sqr, q.w / sqr};
}

Quaternion Quaternion::normalized() const {
    const float len = std::sqrt(Dot(*this, *this));
    if (len < 1e-10f) {
        return identity;
    }
    return {x / len, y / len, z / len, w / len};
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace engine
