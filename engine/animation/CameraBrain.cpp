/*
 * Copies the pose of the rig's live camera onto the brain's own object in LateUpdate, then passes
 * the field of view to the installed applier.
 */
#include "engine/animation/CameraBrain.h"

#include "engine/animation/CameraRig.h"
#include "engine/animation/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine {

HS_DEFINE(CameraBrain, "CameraBrain") {}

namespace {
CameraBrain::LensApplier& Applier() {
    static CameraBrain::LensApplier applier;
    return applier;
}
}  // namespace

void CameraBrain::SetLensApplier(LensApplier applier) {
    Applier() = std::move(applier);
}

void CameraBrain::LateUpdate() {
    VirtualCamera* live = Runtime::Current().GetOrAdd<CameraRig>().Live();
    // Stored even when null, so liveCamera() stops naming the earlier camera; the object then
    // keeps its last pose.
    live_.Reset(live);
    if (live == nullptr)
        return;
    Transform* from = live->transform();
    transform()->SetPositionAndRotation(from->position(), from->rotation());
    if (Applier())
        Applier()(*gameObject(), live->fieldOfView());
}

}  // namespace engine
