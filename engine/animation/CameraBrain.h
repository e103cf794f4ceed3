#pragma once

#include <functional>

#include "engine/core/Behaviour.h"

namespace engine {

class VirtualCamera;

/// Sits on the real camera and, after every behaviour's LateUpdate, puts it where the live
/// virtual camera (highest priority) is and gives it that camera's lens.
class CameraBrain : public Behaviour {
    HS_OBJECT(CameraBrain, Behaviour)

    /// Hands a field of view in degrees to the camera component of the brain's object. The
    /// rendering module installs it; without one the brain only moves its object.
    using LensApplier = std::function<void(GameObject& camera, float fieldOfView)>;
    static void SetLensApplier(LensApplier applier);

    /// The camera followed in the last update, or null.
    VirtualCamera* liveCamera() const { return live_.get(); }

    void LateUpdate() override;

private:
    Ref<VirtualCamera> live_;
};

}  // namespace engine
