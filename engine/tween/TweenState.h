#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenAlphaTargets.h"

namespace engine {

class Transform;

/// One tween's data, shared by its handles and the TweenSystem.
struct TweenState {
    enum class Kind { Move, Rotate, Scale, Fade };
    Kind kind = Kind::Move;
    /// What is animated; the tween dies silently once it is destroyed.
    Ref<Object> target;
    Transform* transform = nullptr;
    AlphaAccess alpha;
    Vector3 fromVector, toVector;
    Quaternion fromRotation, toRotation;
    float fromValue = 0.0f, toValue = 0.0f;
    float duration = 0.0f;
    float elapsed = 0.0f;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool active = true;
    std::function<void()> onComplete;

    /// Writes the value at eased progress `e`.
    void Apply(float e) const;
};

}  // namespace engine
