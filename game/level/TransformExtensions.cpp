/*
 * Turns a transform toward a direction in limited steps, after rejecting a null transform and
 * skipping a zero direction.
 */
#include "game/level/TransformExtensions.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

void TransformExtensions::LookInDirection(engine::Transform* transform,
                                          const engine::Vector3& direction, float rotationSpeed) {
    if (transform == nullptr) {
        throw engine::NullReferenceError("LookInDirection: no transform");
    }
    // A zero vector has no heading from which to build a look rotation.
    if (direction == engine::Vector3::zero) {
        return;
    }
    const engine::Quaternion look =
        engine::Quaternion::LookRotation(direction, engine::Vector3::up);
    // With a step of 5, a turn of 30 degrees takes six calls, as RotateTowards stops at the goal.
    transform->SetRotation(
        engine::Quaternion::RotateTowards(transform->rotation(), look, rotationSpeed));
}
