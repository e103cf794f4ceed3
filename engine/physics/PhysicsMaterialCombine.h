#pragma once

namespace engine {

/// How the values of two touching colliders make the value of their contact. When the two ask
/// for different modes, the later one in this list wins (minimum over average, and so on).
enum class PhysicsMaterialCombine {
    /// (a + b) / 2
    Average = 0,
    /// the smaller of the two
    Minimum = 1,
    /// a * b
    Multiply = 2,
    /// the larger of the two
    Maximum = 3,
};

}  // namespace engine
