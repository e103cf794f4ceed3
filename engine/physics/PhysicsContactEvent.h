#pragma once
#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsId.h"

namespace engine {

/// One touching point between two colliders, as seen from the event's collider `a`.
struct PhysicsContact {
    /// World position halfway between the two surfaces.
    Vector3 point;
    /// Unit world normal pointing from `b` toward `a`.
    Vector3 normal;
    /// Distance between the surfaces, metres; negative when they overlap.
    float separation = 0.0f;
};

/// A change or continuation of contact between two colliders over one step. Events of a step
/// come in a stable order: exits of removed colliders first, then by (a, b).
struct PhysicsContactEvent {
    enum class Kind : uint8_t {
        CollisionEnter,
        CollisionStay,
        CollisionExit,
        TriggerEnter,
        TriggerStay,
        TriggerExit,
    };

    Kind kind = Kind::CollisionEnter;
    /// The two colliders, a < b.
    ColliderId a;
    ColliderId b;
    /// Range in PhysicsWorld::contactPoints() (collision enter and stay only).
    uint32_t firstContact = 0;
    uint32_t contactCount = 0;
    /// Velocity of b's body minus a's at the start of the step, metres per second.
    Vector3 relativeVelocity;

    bool isTrigger() const { return kind >= Kind::TriggerEnter; }
};

}  // namespace engine
