#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"

namespace Quillfence::PlayerBehaviour {
class PlayerCamera;
}

// A designer switch between the orthographic follow view and a fixed perspective view taken
// from the marker object "CameraPosition".
class Camera3d : public engine::Behaviour {
    HS_OBJECT(Camera3d, engine::Behaviour)

    // The fixed view is on.
    bool cameraKakVGta = false;

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::BoxCollider> bc;
    engine::Ref<Quillfence::PlayerBehaviour::PlayerCamera> playerCamera;
    engine::Ref<engine::Camera> camera;
    // The camera's pose at the first frame, restored when the fixed view is left.
    engine::Vector3 startPos;
    engine::Vector3 startRot;
    engine::Ref<engine::GameObject> CameraPosition;
};
