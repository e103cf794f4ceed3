#pragma once

#include "engine/core/Behaviour.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RaycastHit.h"

// Keeps a ground flag of a controller-driven body current with a downward ray every frame.
class ControllerPhysics : public engine::Behaviour {
    HS_OBJECT(ControllerPhysics, engine::Behaviour)

    // Skips the ground check; the flag keeps its last value.
    bool IsKinematic = false;
    // Layers that count as ground.
    int GroundSurface = 0;

    engine::CharacterController* Controller() const { return _controller.get(); }
    // The result of the last ground check.
    bool OnGround() const { return _onGround; }
    const engine::RaycastHit& Hit() const { return hit; }

    void Awake() override;
    void Update() override;

private:
    // A ray down from the capsule's centre reaching 0.1 m plus the skin below its bottom.
    bool CheckOnGround();

    engine::Ref<engine::CharacterController> _controller;
    bool _onGround = false;
    engine::RaycastHit hit;
};
