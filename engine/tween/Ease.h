#pragma once

namespace engine {

/// Shapes of a tween's progress over its duration.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
};

/// Eased progress for linear progress `t` in 0..1: 0 at 0 and 1 at 1; the Back eases
/// overshoot in between.
float EaseValue(Ease ease, float t);

}  // namespace engine
