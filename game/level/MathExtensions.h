#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Quillfence::Common {

// Conversions between world vectors and planar vectors (x = world x, y = world z), the form in
// which movers exchange directions.
struct MathExtensions {
    MathExtensions() = delete;

    // The planar vector (x, z).
    static engine::Vector2 Project(const engine::Vector3& vector);
    // The world vector (flat.x, newY, flat.y).
    static engine::Vector3 Reproject(const engine::Vector2& flatVector, float newY = 0.0f);
};

}  // namespace Quillfence::Common
