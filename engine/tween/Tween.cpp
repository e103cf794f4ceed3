/*
 * Changes a running tween through the state its handle points to. Setters and Kill do nothing once
 * the tween is inactive or its target is gone, and setters still return the handle for chaining.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Runtime.h"
#include "engine/tween/TweenState.h"

namespace engine {

bool Tween::isActive() const {
    return state_ && state_->active && state_->target;
}

Tween& Tween::SetEase(Ease ease) {
    if (isActive())
        state_->ease = ease;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (isActive())
        state_->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (isActive())
        state_->unscaled = ignore;
    return *this;
}

void Tween::Kill(bool complete) {
    if (!isActive())
        return;
    // Cleared before Apply and the callback run, so calls on this handle from the callback find it
    // inactive.
    state_->active = false;
    if (!complete)
        return;
    state_->elapsed = state_->duration;
    state_->Apply(1.0f);
    if (auto done = std::move(state_->onComplete)) {
        Runtime::Guard("tween OnComplete", state_->target.get(), done);
    }
}

float Tween::elapsed() const {
    return state_ ? state_->elapsed : 0.0f;
}
float Tween::duration() const {
    return state_ ? state_->duration : 0.0f;
}

}  // namespace engine
