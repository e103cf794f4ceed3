#pragma once

#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class Animator;
class Animation;

/// Advances every enabled Animator and Animation once a frame, at the start of the frame with
/// that frame's game time step, so behaviours see this frame's poses and states.
class AnimationSystem : public Subsystem {
public:
    void Add(Animator* animator);
    void Remove(Animator* animator);
    void Add(Animation* animation);
    void Remove(Animation* animation);
    void BeginFrame() override;
    /// Advances everything by `deltaTime` seconds (what BeginFrame does with the frame's step).
    void Advance(float deltaTime);

private:
    template <class T>
    static void Run(std::vector<T*>& list, bool& dirty, float deltaTime);
    std::vector<Animator*> animators_;
    std::vector<Animation*> animations_;
    bool animatorsDirty_ = false;
    bool animationsDirty_ = false;
};

}  // namespace engine
