#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

/// One world-space line segment of the collider outlines drawn by a debug overlay.
struct PhysicsDebugLine {
    Vector3 from;
    Vector3 to;
    Color color;
};

}  // namespace engine
