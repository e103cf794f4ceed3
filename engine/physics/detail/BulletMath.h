#pragma once
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// Both sides use the same component order and rotation formulas, so values copy straight over.
namespace engine::detail {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

inline btScalar MaxAbs(const btVector3& v) {
    const btVector3 a = v.absolute();
    return a[a.maxAxis()];
}

/// True when origins and basis entries of the two transforms all differ by at most `tolerance`.
inline bool NearlyEqual(const btTransform& a, const btTransform& b, btScalar tolerance = 1e-5f) {
    if (MaxAbs(a.getOrigin() - b.getOrigin()) > tolerance)
        return false;
    for (int r = 0; r < 3; ++r)
        if (MaxAbs(a.getBasis()[r] - b.getBasis()[r]) > tolerance)
            return false;
    return true;
}

}  // namespace engine::detail
