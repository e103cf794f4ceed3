/*
 * Lays out a subtree on demand and works out how big a rectangle wants to be. The walk fits and
 * arranges from the leaves up, and PlaceTree runs once after it. PreferredSize and
 * LayoutGroup::preferredSize can call each other down nested groups.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

void FitTree(Transform* t) {
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* child = t->GetChild(i);
        // Inactive children are skipped with all below them; the root's own active state is not
        // tested.
        if (child->gameObject()->activeSelf())
            FitTree(child);
    }
    GameObject* g = t->gameObject();
    if (g->GetComponent<RectTransform>() == nullptr)
        return;
    // Fitters run before groups because Arrange lays children out inside the rectangle as it
    // stands at that moment.
    for (ContentSizeFitter* fitter : g->GetComponents<ContentSizeFitter>()) {
        if (fitter->enabled())
            fitter->Fit();
    }
    for (LayoutGroup* group : g->GetComponents<LayoutGroup>()) {
        if (group->enabled())
            group->Arrange();
    }
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (root == nullptr)
        return;
    FitTree(root->transform());
    root->PlaceTree();
}

Vector2 LayoutRebuilder::PreferredSize(const RectTransform& rect) {
    const GameObject* g = rect.gameObject();
    // The first enabled group decides alone; graphics count only when there is none.
    for (LayoutGroup* group : g->GetComponents<LayoutGroup>()) {
        if (group->enabled())
            return group->preferredSize();
    }
    bool any = false;
    Vector2 size;
    for (Graphic* graphic : g->GetComponents<Graphic>()) {
        if (!graphic->enabled())
            continue;
        const Vector2 s = graphic->preferredSize();
        // Takes the larger extent per axis: graphics of 100 x 20 and 60 x 40 give 100 x 40.
        size = any ? Vector2::Max(size, s) : s;
        any = true;
    }
    return any ? size : rect.rect().size();
}

}  // namespace engine
