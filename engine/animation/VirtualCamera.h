#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

namespace engine {

/// A candidate view for a CameraBrain: its object's position and rotation, and a lens.
class VirtualCamera : public Behaviour {
    HS_OBJECT(VirtualCamera, Behaviour)

    /// Higher wins; among equals the one enabled last.
    int priority() const { return _priority; }
    void SetPriority(int priority) { _priority = priority; }
    /// Vertical field of view of the lens in degrees, 1..179.
    float fieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);
    /// When this camera last became enabled (a rising count), for ties.
    uint64_t enabledOrder() const { return enabledOrder_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    int _priority = 10;
    float _fieldOfView = 60.0f;
    uint64_t enabledOrder_ = 0;
};

}  // namespace engine
