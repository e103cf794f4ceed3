#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshPathStatus.h"

namespace engine {

/// A straightened path: its corners from the start to the end point, and how it ends.
class NavMeshPath {
public:
    const std::vector<Vector3>& corners() const { return corners_; }
    NavMeshPathStatus status() const { return status_; }
    /// Length in metres along the corners.
    float length() const;
    void Clear() {
        corners_.clear();
        status_ = NavMeshPathStatus::PathInvalid;
    }

private:
    friend class NavMeshData;
    std::vector<Vector3> corners_;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

}  // namespace engine
