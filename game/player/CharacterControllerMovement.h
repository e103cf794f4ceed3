#pragma once

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ControllerColliderHit.h"

// The movement record of a controller-driven character: moves the controller and remembers
// the last direction and speed, which the animation blend and the attack's turning read.
// Pushed at a slant into a wall it slides along it at the square root of the share of the pace
// the wall's bare projection leaves (72 degrees in: 56 % instead of 31 %), so a thumb held a
// little off the wall's line still runs along it.
class CharacterControllerMovement {
public:
    CharacterControllerMovement(engine::Transform* parent, engine::CharacterController* controller);
    virtual ~CharacterControllerMovement() = default;

    engine::CharacterController* Controller() const { return _controller.get(); }
    void SetController(engine::CharacterController* controller) { _controller = controller; }
    void SetParent(engine::Transform* parent) { _parent = parent; }
    // The last direction moved in, normalised; zero after a reset.
    const engine::Vector3& Direction() const { return _direction; }
    void SetDirection(const engine::Vector3& direction) { _direction = direction; }
    // Metres per second of the last move; 0 after a reset.
    float CurrentSpeed() const { return _currentSpeed; }
    void SetCurrentSpeed(float speed) { _currentSpeed = speed; }

    // A simple move (gravity added) at direction x speed; the vertical part is ignored.
    virtual void MoveInDirection(const engine::Vector3& direction, float speed);
    // Forgets direction and speed; the controller is not moved.
    virtual void ResetMovementParam();
    // What the controller ran into during the last move; the wall most in its way steers the
    // next one.
    void NoteContact(const engine::ControllerColliderHit& hit);

private:
    engine::Ref<engine::CharacterController> _controller;
    engine::Ref<engine::Transform> _parent;
    engine::Vector3 _direction;
    float _currentSpeed = 0.0f;
    // Horizontal unit normal of the wall met by the last move, or zero.
    engine::Vector3 _wall;
    // How squarely the last move ran into it: the dot of its direction with the normal.
    float _wallFacing = 0.0f;
};
