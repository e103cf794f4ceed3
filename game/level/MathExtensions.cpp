/*
 * Drops or restores the height of a vector: (1, 5, 2) projects to (1, 2), and Reproject takes the
 * height from newY.
 */
#include "game/level/MathExtensions.h"

namespace Quillfence::Common {

engine::Vector2 MathExtensions::Project(const engine::Vector3& vector) {
    return {vector.x, vector.z};
}

engine::Vector3 MathExtensions::Reproject(const engine::Vector2& flatVector, float newY) {
    return {flatVector.x, newY, flatVector.y};
}

}  // namespace Quillfence::Common
