/*
 * Keeps a component's enabled flag in step with the runtime's lifecycle and tears the component
 * down in a fixed order.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

Transform* Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::tag() const {
    return gameObject_->tag();
}

bool Component::CompareTag(std::string_view t) const {
    return gameObject_->CompareTag(t);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ != nullptr && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (fixedEnabled_ || enabled_ == enabled)
        return;
    // Stored before the early return, so on an inactive object or while the lifecycle is held only
    // the flag changes, and no enable or disable runs from here.
    enabled_ = enabled;
    Runtime& rt = Runtime::Current();
    if (gameObject_ == nullptr || !gameObject_->activeInHierarchy() || rt.lifecycleHeld())
        return;
    if (enabled)
        rt.ComponentEnable(this);
    else
        rt.ComponentDisable(this);
}

void Component::DestroyNow() {
    if (dynamic_cast<Transform*>(this) != nullptr) {
        Log::Error("Can't destroy the Transform of '" + gameObject_->name() + "'");
        return;
    }
    Runtime& rt = Runtime::Current();
    rt.ComponentDisable(this);
    rt.ComponentDestroyed(this);
    // OnDestroy runs only for a component that was awoken, and before MarkDead and the detach,
    // while its object is still attached.
    if (awoken_)
        Runtime::Guard("OnDestroy", this, [this] { OnDestroy(); });
    MarkDead();
    gameObject_->DetachComponent(this);  // frees this
}

}  // namespace engine
