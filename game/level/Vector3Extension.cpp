/*
 * Drops the height of a vector without rescaling the rest, so (3, 5, 4) becomes (3, 0, 4).
 */
#include "game/level/Vector3Extension.h"

engine::Vector3 Vector3Extension::ExcludeY(const engine::Vector3& vector) {
    return {vector.x, 0.0f, vector.z};
}
