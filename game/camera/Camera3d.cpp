/*
 * Applies one of two camera set-ups every frame, chosen by cameraKakVGta. Start stores the opening
 * pose and looks up the marker, and Update sets projection, collider, follow script and pose
 * together, so a flipped flag takes effect at the next Update.
 */
#include "game/camera/Camera3d.h"

#include "engine/core/Registration.h"
#include "game/camera/PlayerCamera.h"

HS_DEFINE(Camera3d, "Camera3d") {
    c.Field("cameraKakVGta", &Camera3d::cameraKakVGta);
}

void Camera3d::Start() {
    bc = GetComponent<engine::BoxCollider>();
    playerCamera = GetComponent<Quillfence::PlayerBehaviour::PlayerCamera>();
    camera = GetComponent<engine::Camera>();
    startPos = camera->transform()->position();
    startRot = camera->transform()->eulerAngles();
    CameraPosition = engine::GameObject::Find("CameraPosition");
}

void Camera3d::Update() {
    engine::Camera& view = *camera;
    if (cameraKakVGta) {
        view.SetOrthographic(false);
        bc->SetEnabled(false);
        // PlayerCamera positions this same object, so it is switched off while the marker sets the
        // pose.
        playerCamera->SetEnabled(false);
        const engine::Transform& marker = *CameraPosition->transform();
        view.transform()->SetPositionAndRotation(marker.position(), marker.rotation());
    } else {
        view.SetOrthographic(true);
        bc->SetEnabled(true);
        playerCamera->SetEnabled(true);
        view.transform()->SetPositionAndRotation(startPos, engine::Quaternion::Euler(startRot));
    }
}
