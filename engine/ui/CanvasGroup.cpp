/*
 * Registration lets alpha tweens fade a group through the clamping setter, while the interaction
 * check walks from an object up its parents until an enabled group decides.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/tween/TweenAlphaTargets.h"

namespace engine {

HS_DEFINE(CanvasGroup, "CanvasGroup") {
    c.Field("_alpha", &CanvasGroup::alpha_)
        .Field("_interactable", &CanvasGroup::interactable_)
        .Field("_blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .Field("_ignoreParentGroups", &CanvasGroup::ignoreParentGroups_)
        .Method("SetAlpha", &CanvasGroup::SetAlpha);
}

namespace {
float GetAlpha(const CanvasGroup& g) {
    return g.alpha();
}
void SetAlpha(CanvasGroup& g, float alpha) {
    g.SetAlpha(alpha);
}
const bool kFadeable = (TweenAlphaTargets::Register<CanvasGroup, &GetAlpha, &SetAlpha>(), true);
}  // namespace

CanvasGroup::CanvasGroup() = default;

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    for (const GameObject* g = object; g != nullptr; g = g->parent()) {
        for (CanvasGroup* group : g->GetComponents<CanvasGroup>()) {
            // A disabled group neither blocks nor stops the walk.
            if (!group->enabled())
                continue;
            // Tested before the ignore flag, so a group with both settings still blocks its own
            // subtree. Running out of parents, or starting from null, allows interaction.
            if (!group->interactable_)
                return false;
            if (group->ignoreParentGroups_)
                return true;
        }
    }
    return true;
}

}  // namespace engine
