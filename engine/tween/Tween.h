#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace engine {

struct TweenState;

/// Handle to a running tween. Copies share the tween; a default handle refers to none.
/// Every call on a finished or killed tween does nothing.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

    /// True until it completes, is killed, or its target is destroyed.
    bool isActive() const;
    /// Default: Ease::OutQuad.
    Tween& SetEase(Ease ease);
    /// Called once when the tween reaches its end (not when killed or when the target dies).
    Tween& OnComplete(std::function<void()> callback);
    /// Runs on unscaled time (keeps going while the game is paused).
    Tween& SetIgnoreTimeScale(bool ignore = true);
    /// Stops the tween where it is; with `complete`, jumps to the end and calls OnComplete.
    void Kill(bool complete = false);
    /// Seconds run so far and in total.
    float elapsed() const;
    float duration() const;

private:
    std::shared_ptr<TweenState> state_;
};

}  // namespace engine
