/*
 * Keeps a duplicate-free list of cameras it does not own and scans it on demand, so a changed
 * priority counts at once.
 */
#include "engine/animation/CameraRig.h"

#include <algorithm>

#include "engine/animation/VirtualCamera.h"

namespace engine {

void CameraRig::Add(VirtualCamera* camera) {
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end())
        cameras_.push_back(camera);
}

void CameraRig::Remove(VirtualCamera* camera) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), camera), cameras_.end());
}

VirtualCamera* CameraRig::Live() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras_) {
        // Priorities 10, 20, 20 with orders 3, 1, 2 pick the third camera.
        if (best == nullptr || c->priority() > best->priority() ||
            (c->priority() == best->priority() && c->enabledOrder() > best->enabledOrder())) {
            best = c;
        }
    }
    return best;
}

}  // namespace engine
