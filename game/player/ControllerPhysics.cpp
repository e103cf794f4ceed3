/*
 * Refreshes the ground flag and the stored hit once per frame from a ray against the
 * `GroundSurface` layers. While `IsKinematic` is set, both keep their last values.
 */
#include "game/player/ControllerPhysics.h"

#include "engine/core/Registration.h"
#include "engine/physics/Physics.h"

HS_DEFINE(ControllerPhysics, "ControllerPhysics") {
    c.Field("IsKinematic", &ControllerPhysics::IsKinematic)
        .Field("GroundSurface", &ControllerPhysics::GroundSurface);
}

void ControllerPhysics::Awake() {
    _controller = GetComponent<engine::CharacterController>();
}

void ControllerPhysics::Update() {
    if (!IsKinematic) {
        _onGround = CheckOnGround();
    }
}

bool ControllerPhysics::CheckOnGround() {
    const engine::CharacterController& controller = *_controller;
    const engine::Vector3 origin = transform()->position() + controller.center();
    // Half the height reaches the capsule's bottom: height 2 and skin 0.08 give 1 + 0.08 + 0.1 =
    // 1.18 m.
    const float length = controller.height() * 0.5f + controller.skinWidth() + 0.1f;
    return engine::Physics::Raycast(origin, engine::Vector3::down, hit, length, GroundSurface,
                                    engine::QueryTriggerInteraction::Ignore);
}
