/*
 * Stores a subtree's fade and interaction switches, answers whether controls may react by walking
 * up the hierarchy, and registers its alpha so that DOFade can animate it.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/tween/TweenAlphaTargets.h"

namespace engine {

HS_DEFINE(CanvasGroup, "CanvasGroup") {
    c.Field("_alpha", &CanvasGroup::_alpha)
        .Field("_interactable", &CanvasGroup::_interactable)
        .Field("_blocksRaycasts", &CanvasGroup::_blocksRaycasts)
        .Field("_ignoreParentGroups", &CanvasGroup::_ignoreParentGroups)
        .Method("SetAlpha", &CanvasGroup::SetAlpha);
}

namespace {
float GetAlpha(const CanvasGroup& g) {
    return g.alpha();
}
void SetAlpha(CanvasGroup& g, float alpha) {
    g.SetAlpha(alpha);
}
// Registers during static initialisation, so no setup call is needed; the resolver list is a
// function-local static and exists whichever file is initialised first.
const bool kFadeable = (TweenAlphaTargets::Register<CanvasGroup, &GetAlpha, &SetAlpha>(), true);
}  // namespace

CanvasGroup::CanvasGroup() = default;

void CanvasGroup::SetAlpha(float alpha) {
    _alpha = std::clamp(alpha, 0.0f, 1.0f);
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    for (const GameObject* g = object; g != nullptr; g = g->parent()) {
        for (CanvasGroup* group : g->GetComponents<CanvasGroup>()) {
            if (!group->enabled())
                continue;
            // Tested before _ignoreParentGroups, so a group that ignores its parents can still
            // block by itself.
            if (!group->_interactable)
                return false;
            if (group->_ignoreParentGroups)
                return true;
        }
    }
    return true;
}

}  // namespace engine
