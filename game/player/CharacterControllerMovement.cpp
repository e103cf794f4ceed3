#include "game/player/CharacterControllerMovement.h"

#include <cmath>

namespace {

// Normals flatter than this (their horizontal share) are floors, ceilings or edges ridden over.
constexpr float kWallShare = 0.7f;

}  // namespace

CharacterControllerMovement::CharacterControllerMovement(engine::Transform* parent,
                                                         engine::CharacterController* controller)
    : _controller(controller), _parent(parent) {}

void CharacterControllerMovement::MoveInDirection(const engine::Vector3& direction, float speed) {
    _currentSpeed = speed;
    _direction = direction.normalized();
    engine::Vector3 velocity = _direction * speed;
    const engine::Vector3 flat = engine::Vector3(_direction.x, 0.0f, _direction.z).normalized();
    const float into = engine::Vector3::Dot(flat, _wall);
    if (into < 0.0f) {
        // The wall takes the part into it; what the projection leaves along it is raised, and
        // the part into it stays so the next move meets the wall again.
        const engine::Vector3 along = flat - _wall * into;
        const float share = along.magnitude();
        if (share > 1e-4f) {
            velocity += along / share * (speed * (std::sqrt(share) - share));
        }
    }
    _wall = engine::Vector3::zero;
    _wallFacing = 0.0f;
    _controller->SimpleMove(velocity);
}

void CharacterControllerMovement::ResetMovementParam() {
    _currentSpeed = 0.0f;
    _direction = engine::Vector3::zero;
    _wall = engine::Vector3::zero;
    _wallFacing = 0.0f;
}

void CharacterControllerMovement::NoteContact(const engine::ControllerColliderHit& hit) {
    const engine::Vector3 wall(hit.normal.x, 0.0f, hit.normal.z);
    const float share = wall.magnitude();
    if (share < kWallShare) {
        return;
    }
    const engine::Vector3 n = wall / share;
    const float facing = engine::Vector3::Dot(hit.moveDirection, n);
    if (facing < _wallFacing) {
        _wall = n;
        _wallFacing = facing;
    }
}
