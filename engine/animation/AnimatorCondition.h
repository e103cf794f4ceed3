#pragma once

#include <string>

namespace engine {

/// How a condition tests its parameter: If / IfNot for bools and triggers, the comparisons
/// against `threshold` for floats and ints (Equals / NotEqual: ints only).
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

}  // namespace engine
