#pragma once

#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

// Turning helpers for transforms.
struct TransformExtensions {
    TransformExtensions() = delete;

    // Turns transform toward facing `direction` (world up kept up) by at most rotationSpeed
    // degrees; callers pass a per-frame step already scaled by the frame time. A zero direction
    // (approximate equality) leaves the rotation unchanged.
    static void LookInDirection(engine::Transform* transform, const engine::Vector3& direction,
                                float rotationSpeed);
};
