/*
 * Moves the controller and records the motion for later readers.
 */
#include "game/player/CharacterControllerMovement.h"

CharacterControllerMovement::CharacterControllerMovement(engine::Transform* parent,
                                                         engine::CharacterController* controller)
    : _controller(controller), _parent(parent) {}

void CharacterControllerMovement::MoveInDirection(const engine::Vector3& direction, float speed) {
    _currentSpeed = speed;
    // Normalised so the input's length cannot scale the speed: (3, 0, 4) at speed 2 moves at (1.2,
    // 0, 1.6).
    _direction = direction.normalized();
    _controller->SimpleMove(_direction * speed);
}

void CharacterControllerMovement::ResetMovementParam() {
    _currentSpeed = 0.0f;
    _direction = engine::Vector3::zero;
}
