#pragma once

#include "engine/math/Vector3.h"

// Ground-plane helpers for world vectors.
struct Vector3Extension {
    Vector3Extension() = delete;

    // The vector flattened onto the ground: (x, 0, z).
    static engine::Vector3 ExcludeY(const engine::Vector3& vector);
};
