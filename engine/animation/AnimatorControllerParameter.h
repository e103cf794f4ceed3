#pragma once

#include <string>

namespace engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

/// A named animator input and its starting value.
struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

}  // namespace engine
