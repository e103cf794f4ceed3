#pragma once

#include <string_view>

namespace engine {

/// What a layer of an animator plays. The names view the controller's strings.
struct AnimatorStateInfo {
    std::string_view name;
    std::string_view layerName;
    int shortNameHash = 0;
    /// Play-throughs so far: 0.5 halfway through the first, 2.25 a quarter into the third.
    float normalizedTime = 0.0f;
    /// Clip length in seconds (0 without a clip).
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;

    /// True for the state's own name or "Layer.State".
    bool IsName(std::string_view fullOrShortName) const;
};

}  // namespace engine
