#pragma once

#include <memory>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;

/// Advances every live tween once a frame, after behaviours' Update (a tween started there
/// makes its first step in the same frame), in the order they were started (so the newest write
/// to a shared target lands last).
class TweenSystem : public Subsystem {
public:
    Tween Start(std::shared_ptr<TweenState> state);
    /// Kills every tween of `target`; returns how many there were.
    int KillAll(const Object* target, bool complete);
    int activeCount() const;

    void AfterUpdate() override;
    /// Advances by the given game and unscaled steps (what AfterUpdate does each frame).
    void Advance(float deltaTime, float unscaledDeltaTime);

private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace engine
