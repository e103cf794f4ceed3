#pragma once
#include <compare>
#include <cstdint>

namespace engine {

/// Handle of one body, collider or controller inside a PhysicsWorld: the slot it occupies and
/// the generation of its occupant. A world numbers what it makes of each kind 1, 2, 3, … and
/// that number is the generation, so a handle kept after its thing was destroyed never matches
/// the slot's next occupant (the world refuses it), and handles of one kind sort in creation
/// order. The default handle is none. Handles of different kinds never convert into each other.
template <class Kind>
class PhysicsId {
public:
    constexpr PhysicsId() = default;
    constexpr explicit PhysicsId(uint32_t index, uint32_t generation)
        : index_(index), generation_(generation) {}

    constexpr uint32_t index() const { return index_; }
    constexpr uint32_t generation() const { return generation_; }
    constexpr explicit operator bool() const { return generation_ != 0; }

    friend constexpr bool operator==(PhysicsId, PhysicsId) = default;
    /// Creation order.
    friend constexpr std::strong_ordering operator<=>(PhysicsId a, PhysicsId b) {
        if (const auto order = a.generation_ <=> b.generation_; order != 0)
            return order;
        return a.index_ <=> b.index_;
    }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

struct BodyIdKind;
struct ColliderIdKind;
struct ControllerIdKind;

/// A rigid body.
using BodyId = PhysicsId<BodyIdKind>;
/// A collider; a controller is one too (PhysicsWorld::controllerCollider), for contacts,
/// queries and the collider calls.
using ColliderId = PhysicsId<ColliderIdKind>;
/// A character controller, for the calls that move and shape it.
using ControllerId = PhysicsId<ControllerIdKind>;

}  // namespace engine
