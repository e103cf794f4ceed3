#include "engine/tween/TweenAlphaTargets.h"

#include <vector>

namespace engine {

namespace {
std::vector<TweenAlphaTargets::Resolver>& Resolvers() {
    static std::vector<TweenAlphaTargets::Resolver> resolvers;
    return resolvers;
}
}  // namespace

void TweenAlphaTargets::Add(Resolver resolver) {
    Resolvers().push_back(std::move(resolver));
}

bool TweenAlphaTargets::Find(Component& component, AlphaAccess& out) {
    // Latest first, so a more specific registration can shadow a general one.
    for (auto it = Resolvers().rbegin(); it != Resolvers().rend(); ++it)
        if ((*it)(component, out))
            return true;
    return false;
}

}  // namespace engine
