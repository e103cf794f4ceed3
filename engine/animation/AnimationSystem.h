#pragma once

#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class Animator;
class Animation;

/// Advances every enabled Animator and Animation once a frame, after behaviours' Update (so a
/// parameter set there counts in the same frame) and before LateUpdate (which sees the poses).
class AnimationSystem : public Subsystem {
public:
    void Add(Animator* animator);
    void Remove(Animator* animator);
    void Add(Animation* animation);
    void Remove(Animation* animation);
    void AfterUpdate() override;
    /// Advances everything by `deltaTime` seconds (what AfterUpdate does with the frame's step).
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
