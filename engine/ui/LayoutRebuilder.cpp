/*
 * Runs content size fitters and layout groups deepest first, because an outer group reads sizes
 * that inner ones produce. A forced rebuild recurses through a subtree and then places it. The
 * per-canvas pass gets the same inner-to-outer order by sorting the registered controllers by
 * depth.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Fitters run first, since Arrange reads the object's own rectangle, which a fitter may resize.
void RunOn(GameObject* g) {
    for (const auto& c : g->components()) {
        if (auto* fitter = ComponentCast<ContentSizeFitter>(c.get()); fitter && fitter->enabled())
            fitter->Fit();
    }
    for (const auto& c : g->components()) {
        if (auto* group = ComponentCast<LayoutGroup>(c.get()); group && group->enabled())
            group->Arrange();
    }
}

// Children come before their parent. Activity is tested on children only, so the starting object
// runs whatever its own state; objects without a rectangle are passed through.
void FitTree(Transform* t) {
    for (int i = 0; i < t->childCount(); ++i) {
        Transform* child = t->GetChild(i);
        if (child->gameObject()->activeSelf())
            FitTree(child);
    }
    GameObject* g = t->gameObject();
    if (g->GetComponent<RectTransform>() != nullptr)
        RunOn(g);
}

int Depth(const GameObject* g) {
    int depth = 0;
    for (const GameObject* p = g->parent(); p != nullptr; p = p->parent())
        ++depth;
    return depth;
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (root == nullptr)
        return;
    FitTree(root->transform());
    // Also places the rectangles that no fitter or group touched.
    root->PlaceTree();
}

void LayoutRebuilder::RunControllers(const Canvas& canvas) {
    UiSystem* ui = UiSystem::Find();
    if (ui == nullptr || ui->layoutControllers().empty())
        return;
    // Collected before anything runs, so no layout code executes while the controller list is
    // being walked.
    std::vector<std::pair<int, GameObject*>> objects;
    for (Component* c : ui->layoutControllers()) {
        GameObject* g = c->gameObject();
        if (!g->activeInHierarchy() || g->GetComponent<RectTransform>() == nullptr ||
            Canvas::RootOf(g) != &canvas) {
            continue;
        }
        objects.emplace_back(Depth(g), g);
    }
    // Innermost first, as the full pass does; an object with a fitter and a group runs once.
    std::sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) {
        // The pointer tie-break puts equal entries side by side, which std::unique needs; by depth
        // alone, A, B, A could stay apart and A would run twice.
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    for (const auto& [depth, g] : objects)
        RunOn(g);
}

Vector2 LayoutRebuilder::PreferredSize(const RectTransform& rect) {
    const GameObject* g = rect.gameObject();
    for (LayoutGroup* group : g->GetComponents<LayoutGroup>()) {
        if (group->enabled())
            return group->preferredSize();
    }
    // Tells a graphic that prefers zero size from having no enabled graphic, which falls back to
    // the current size.
    bool any = false;
    Vector2 size;
    for (Graphic* graphic : g->GetComponents<Graphic>()) {
        if (!graphic->enabled())
            continue;
        const Vector2 s = graphic->preferredSize();
        size = any ? Vector2::Max(size, s) : s;
        any = true;
    }
    return any ? size : rect.rect().size();
}

}  // namespace engine
