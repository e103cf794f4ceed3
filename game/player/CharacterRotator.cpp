/*
 * Sets the yaw from the rigid body's velocity every physics step, without smoothing, and zeroes
 * pitch and roll.
 */
#include "game/player/CharacterRotator.h"

#include <cmath>

#include "engine/core/Registration.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/BehaviourExtensions.h"

namespace Quillfence::CharacterBehaviour {

HS_DEFINE(CharacterRotator, "CharacterRotator") {}

void CharacterRotator::Awake() {
    Common::BehaviourExtensions::SetComponents(this, _rigidbody);
}

void CharacterRotator::FixedUpdate() {
    const engine::Vector3 v = _rigidbody->velocity();
    // With x as the first argument the angle is measured from +z: velocity (1, 0, 0) gives 90
    // degrees.
    const float yaw = std::atan2(v.x, v.z) * engine::Mathf::Rad2Deg;
    transform()->SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
}

}  // namespace Quillfence::CharacterBehaviour
