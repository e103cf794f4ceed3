#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ContactPoint.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// What a behaviour learns about a solid contact in OnCollisionEnter / Stay / Exit: the other
/// side and, except on exit, where they touch.
struct Collision {
    /// The other collider.
    Ref<Collider> collider;
    /// The rigid body the other collider moves with, if any.
    Ref<Rigidbody> rigidbody;
    /// Velocity of the other side relative to this one before the step, metres per second.
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;

    /// The other collider's object (null once it is destroyed).
    GameObject* gameObject() const;
    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    /// Throws std::out_of_range past the end.
    const ContactPoint& GetContact(int index) const { return contacts.at(index); }
};

}  // namespace engine
