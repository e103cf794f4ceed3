#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class VirtualCamera;

/// The enabled virtual cameras of the running game.
class CameraRig : public Subsystem {
public:
    void Add(VirtualCamera* camera);
    void Remove(VirtualCamera* camera);
    /// Highest priority, then most recently enabled; null when none is enabled.
    VirtualCamera* Live() const;
    uint64_t NextOrder() { return ++order_; }

private:
    std::vector<VirtualCamera*> cameras_;
    uint64_t order_ = 0;
};

}  // namespace engine
