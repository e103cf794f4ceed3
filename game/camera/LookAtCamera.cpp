#include "game/camera/LookAtCamera.h"

#include "engine/core/Registration.h"
#include "engine/render/Camera.h"

HS_DEFINE(LookAtCamera, "LookAtCamera") {
    c.Field("_camera", &LookAtCamera::_camera);
}

void LookAtCamera::Start() {
    if (!_camera) {
        if (const engine::Camera* main = engine::Camera::main()) {
            _camera = main->transform();
        }
    }
}

void LookAtCamera::Update() {
    // With no camera to face there is nothing to turn to.
    if (const engine::Transform* target = _camera.get()) {
        transform()->LookAt(target->position(), engine::Vector3::up);
    }
}
