#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

namespace engine {

/// A candidate view for a CameraBrain: its object's position and rotation, and a lens.
class VirtualCamera : public Behaviour {
    HS_OBJECT(VirtualCamera, Behaviour)

    /// Higher wins; among equals the one enabled last.
    int priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }
    /// Vertical field of view of the lens in degrees, 1..179.
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    /// When this camera last became enabled (a rising count), for ties.
    uint64_t enabledOrder() const { return enabledOrder_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    int priority_ = 10;
    float fieldOfView_ = 60.0f;
    uint64_t enabledOrder_ = 0;
};

}  // namespace engine
