#pragma once
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsMaterialCombine.h"

namespace engine {

/// Surface of a collider: how it grips and how it bounces. A contact combines the materials of
/// its two colliders, each value by the mode of higher rank (see PhysicsMaterialCombine). In
/// content: "material": {"friction": 0, "frictionCombine": "minimum"}; absent keys keep the
/// defaults, which give every pair of plain colliders a friction of 0.36 and no bounce.
struct PhysicsMaterial {
    HS_STRUCT(PhysicsMaterial)

    /// Coulomb friction coefficient, 0..10 (0: slides freely; values outside are clamped). The
    /// combined value is clamped to 0..10 as well.
    float friction = 0.6f;
    /// Share of the speed along the contact normal kept after an impact, 0..1 (clamped).
    /// Impacts slower than 0.2 m/s never bounce.
    float bounciness = 0.0f;
    /// Written "average", "minimum", "multiply" or "maximum".
    PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Multiply;
    PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Multiply;

    /// The values in range.
    PhysicsMaterial Clamped() const;
    bool operator==(const PhysicsMaterial&) const = default;

    /// Friction of a contact between `a` and `b`, 0..10.
    static float CombineFriction(const PhysicsMaterial& a, const PhysicsMaterial& b);
    /// Bounciness of a contact between `a` and `b`, 0..1.
    static float CombineBounciness(const PhysicsMaterial& a, const PhysicsMaterial& b);
};

}  // namespace engine
