#pragma once

namespace engine {

/// How Rigidbody::AddForce reads its vector.
enum class ForceMode {
    /// Newtons, spread over the next step (mass matters).
    Force = 0,
    /// Newton-seconds, applied at once (mass matters).
    Impulse = 1,
    /// Metres per second, applied at once whatever the mass.
    VelocityChange = 2,
    /// Metres per second squared over the next step, whatever the mass.
    Acceleration = 5,
};

}  // namespace engine
