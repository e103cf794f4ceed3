#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

// Keeps its object's forward axis pointed at the camera (labels and other billboards).
class LookAtCamera : public engine::Behaviour {
    HS_OBJECT(LookAtCamera, engine::Behaviour)

    void Start() override;
    void Update() override;

private:
    // What to face; the main camera when left empty.
    engine::Ref<engine::Transform> _camera;
};
