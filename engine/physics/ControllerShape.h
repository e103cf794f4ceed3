#pragma once

namespace engine {

/// World-space capsule and movement limits of a character controller in a PhysicsWorld.
struct ControllerShape {
    /// Capsule radius, metres (> 0).
    float radius = 0.5f;
    /// Capsule length end to end, metres (raised to 2 * radius when shorter).
    float height = 2.0f;
    /// Gap kept between the capsule and what it touches, metres (> 0).
    float skinWidth = 0.08f;
    /// Tallest ledge walked onto without jumping, metres (>= 0).
    float stepOffset = 0.3f;
    /// Steepest walkable slope, degrees from horizontal (0..90).
    float slopeLimit = 45.0f;
};

}  // namespace engine
