#pragma once
#include "engine/core/Component.h"

namespace engine {

/// Fades and switches off a whole UI subtree: its alpha multiplies every graphic below it, and
/// it can make the controls below it non-interactable or let the pointer pass through them.
class CanvasGroup : public Component {
    HS_OBJECT(CanvasGroup, Component)

    CanvasGroup();

    /// 0..1 (clamped).
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    /// Stops the groups above this one from applying below it.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

    /// False when an enabled group on `object` or above it (up to one that ignores its parents)
    /// is not interactable.
    static bool AllowsInteraction(const class GameObject* object);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
