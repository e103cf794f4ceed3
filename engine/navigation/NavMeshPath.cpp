/*
 * Adds up the straight segments between neighbouring corners, so fewer than two corners give 0.
 */
#include "engine/navigation/NavMeshPath.h"

namespace engine {

float NavMeshPath::length() const {
    float total = 0.0f;
    for (size_t i = 1; i < corners_.size(); ++i)
        total += Vector3::Distance(corners_[i - 1], corners_[i]);
    return total;
}

}  // namespace engine
