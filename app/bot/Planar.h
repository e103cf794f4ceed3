// Ground-plane helpers of the autoplay bot: it plans on the floor, heights aside.
#pragma once

#include "engine/math/Vector3.h"

namespace bot {

inline engine::Vector3 Flat(const engine::Vector3& v) {
    return {v.x, 0.0f, v.z};
}

inline float PlanarDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return Flat(a - b).magnitude();
}

/// An axis-aligned world box.
struct Box {
    engine::Vector3 lo;
    engine::Vector3 hi;
};

}  // namespace bot
