/*
 * Registers the camera's designer fields and keeps the runtime's CameraRig in step with its
 * enabled state: enabling takes a fresh order number and joins the rig, disabling leaves it.
 */
#include "engine/animation/VirtualCamera.h"

#include <stdexcept>
#include <string>

#include "engine/animation/CameraRig.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"

namespace engine {

HS_DEFINE(VirtualCamera, "VirtualCamera") {
    c.Field("priority", &VirtualCamera::priority_)
        .Field("fieldOfView", &VirtualCamera::fieldOfView_);
}

void VirtualCamera::SetFieldOfView(float degrees) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(degrees >= 1.0f && degrees <= 179.0f)) {
        throw std::invalid_argument("field of view " + std::to_string(degrees) +
                                    " is outside 1..179");
    }
    fieldOfView_ = degrees;
}

void VirtualCamera::OnEnable() {
    CameraRig& rig = Runtime::Current().GetOrAdd<CameraRig>();
    enabledOrder_ = rig.NextOrder();
    rig.Add(this);
}

void VirtualCamera::OnDisable() {
    if (Runtime::exists())
        Runtime::Current().GetOrAdd<CameraRig>().Remove(this);
}

}  // namespace engine
