/*
 * Matches a bare state name or a layer-qualified one.
 */
#include "engine/animation/AnimatorStateInfo.h"

namespace engine {

bool AnimatorStateInfo::IsName(std::string_view n) const {
    if (n == name)
        return !name.empty();
    // The size test runs first, keeping the separator index in range.
    return n.size() == layerName.size() + 1 + name.size() &&
           n.substr(0, layerName.size()) == layerName && n[layerName.size()] == '.' &&
           n.substr(layerName.size() + 1) == name;
}

}  // namespace engine
