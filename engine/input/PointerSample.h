#pragma once
#include "engine/math/Vector2.h"

namespace engine {

/// The primary pointer's state for one frame.
struct PointerSample {
    bool pressed = false;
    /// Screen pixels from the bottom-left corner.
    Vector2 position;

    /// Exact comparison (recordings must replay bit for bit).
    bool SameAs(const PointerSample& other) const {
        return pressed == other.pressed && position.x == other.position.x &&
               position.y == other.position.y;
    }
};

}  // namespace engine
