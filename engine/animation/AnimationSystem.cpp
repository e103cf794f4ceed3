/*
 * Holds the lists of active animators and animations and evaluates them each frame, tolerating
 * additions and removals made by the callbacks that run meanwhile.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
template <class T>
void AddTo(std::vector<T*>& list, T* item) {
    // A repeated Add is ignored, so an item is not advanced twice in a frame. An item removed and
    // added again gets a new slot at the end.
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}
template <class T>
void RemoveFrom(std::vector<T*>& list, bool& dirty, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return;
    *it = nullptr;  // compacted after the running pass, which may be iterating
    dirty = true;
}
}  // namespace

void AnimationSystem::Add(Animator* a) {
    AddTo(animators_, a);
}
void AnimationSystem::Remove(Animator* a) {
    RemoveFrom(animators_, animatorsDirty_, a);
}
void AnimationSystem::Add(Animation* a) {
    AddTo(animations_, a);
}
void AnimationSystem::Remove(Animation* a) {
    RemoveFrom(animations_, animationsDirty_, a);
}

template <class T>
void AnimationSystem::Run(std::vector<T*>& list, bool& dirty, float deltaTime) {
    // Items added by callbacks during the pass wait for the next frame.
    const size_t count = list.size();
    // Indexing is deliberate: an Add during the pass may reallocate the vector and would
    // invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
        if (T* item = list[i])
            item->Evaluate(deltaTime);
    }
    if (dirty) {
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        dirty = false;
    }
}

void AnimationSystem::Advance(float deltaTime) {
    // Animators run before animations, so where both write a property the animation's value is the
    // one that remains.
    Run(animators_, animatorsDirty_, deltaTime);
    Run(animations_, animationsDirty_, deltaTime);
}

void AnimationSystem::AfterUpdate() {
    Advance(Time::deltaTime());
}

}  // namespace engine
