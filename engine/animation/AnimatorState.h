#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/animation/AnimatorStateTransition.h"
#include "engine/core/Value.h"

namespace engine {

class AnimationClip;
class ClassInfo;

/// A state hook to create for every animator playing the state: a registered StateHook class
/// and values for its designer fields.
struct StateHookSpec {
    const ClassInfo* type = nullptr;
    std::vector<std::pair<std::string, Value>> fields;
};

/// A state of an animator layer: plays one clip (or holds still without one).
struct AnimatorState {
    std::string name;
    const AnimationClip* clip = nullptr;  ///< owned by the controller or the asset store
    /// Playback rate, 1 = as authored; may be negative.
    float speed = 1.0f;
    bool loop = true;
    std::vector<StateHookSpec> hooks;
    std::vector<AnimatorStateTransition> transitions;
};

}  // namespace engine
