#pragma once
#include "engine/core/Component.h"

namespace engine {

/// Fades and switches off a whole UI subtree: its alpha multiplies every graphic below it, and
/// it can make the controls below it non-interactable or let the pointer pass through them.
class CanvasGroup : public Component {
    HS_OBJECT(CanvasGroup, Component)

    CanvasGroup();

    /// 0..1 (clamped).
    float alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }
    /// Stops the groups above this one from applying below it.
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { _ignoreParentGroups = ignore; }

    /// False when an enabled group on `object` or above it (up to one that ignores its parents)
    /// is not interactable.
    static bool AllowsInteraction(const class GameObject* object);

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace engine
