/*
 * Holds the running tweens in start order and steps them once a frame. Advance adds the frame's
 * time to each, writes the eased value through TweenState::Apply and, at the end, runs the
 * completion callback. Ended tweens are only marked inactive during the pass and erased after it,
 * so the list may hold dead entries in between.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenState.h"

namespace engine {

Tween TweenSystem::Start(std::shared_ptr<TweenState> state) {
    tweens_.push_back(state);
    return Tween(std::move(state));
}

int TweenSystem::KillAll(const Object* target, bool complete) {
    int killed = 0;
    // Completion callbacks may start or kill tweens: work on a snapshot.
    const auto snapshot = tweens_;
    // Activity is tested at each step, so a tween that a callback has just ended is neither killed
    // again nor counted.
    for (const auto& s : snapshot) {
        if (!s->active || s->target.get() != target)
            continue;
        Tween(s).Kill(complete);
        ++killed;
    }
    return killed;
}

int TweenSystem::activeCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(),
                                          [](const auto& s) { return s->active && s->target; }));
}

void TweenSystem::AfterUpdate() {
    Advance(Time::deltaTime(), Time::unscaledDeltaTime());
}

void TweenSystem::Advance(float deltaTime, float unscaledDeltaTime) {
    // Tweens started by callbacks during the pass begin next frame.
    const size_t count = tweens_.size();
    bool anyDone = false;
    // Indexed because a callback may push into tweens_ and reallocate it; `s` stays valid, as the
    // state itself lives on the heap.
    for (size_t i = 0; i < count; ++i) {
        TweenState& s = *tweens_[i];
        if (!s.active) {
            anyDone = true;
            continue;
        }
        if (!s.target) {
            s.active = false;  // the target is gone: die without a word
            anyDone = true;
            continue;
        }
        s.elapsed += s.unscaled ? unscaledDeltaTime : deltaTime;
        // A zero duration ends on its first step without a division; 0.6 s into a 0.5 s tween
        // gives 1.2, cut to 1.
        const float t = s.duration > 0.0f ? Mathf::Min(s.elapsed / s.duration, 1.0f) : 1.0f;
        s.Apply(EaseValue(s.ease, t));
        if (t < 1.0f)
            continue;
        // Cleared before the callback, so a KillAll made from it passes over this tween.
        s.active = false;
        anyDone = true;
        if (auto done = std::move(s.onComplete)) {
            Runtime::Guard("tween OnComplete", s.target.get(), done);
        }
    }
    if (anyDone) {
        tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                     [](const auto& s) { return !s->active || !s->target; }),
                      tweens_.end());
    }
}

}  // namespace engine
