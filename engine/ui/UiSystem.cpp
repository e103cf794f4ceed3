/*
 * Walks the canvases twice a frame with the same code: once without a quad list, to find what the
 * pointer can hit, and once to draw. Each walk lays out a root canvas, then visits its objects
 * depth first, recording hit rectangles in `targets_` in draw order. Raycasts read that list
 * backwards, so their answers are as fresh as the latest walk. Canvases, event systems and world
 * texts are held as plain pointers and must be removed before they die.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMesh.h"

namespace engine {

UiSystem& UiSystem::Get() {
    return Runtime::Current().GetOrAdd<UiSystem>();
}

UiSystem* UiSystem::Find() {
    return Runtime::exists() ? Runtime::Current().Find<UiSystem>() : nullptr;
}

UiSystem::UiSystem() {
    // Input first, so the pointer is sampled before this system reads it each frame.
    Runtime::Current().GetOrAdd<InputSystem>();
    RenderSystem::Get().AddOverlaySource([this](UiBatch& batch) { Build(batch); });
}

// The render system is torn down with the runtime, never before it: nothing to unsubscribe.
UiSystem::~UiSystem() = default;

void UiSystem::Add(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) {
        canvases_.push_back(canvas);
    }
}

void UiSystem::Remove(Canvas* canvas) {
    std::erase(canvases_, canvas);
}

void UiSystem::Add(EventSystem* system) {
    if (std::find(eventSystems_.begin(), eventSystems_.end(), system) == eventSystems_.end()) {
        eventSystems_.push_back(system);
    }
}

void UiSystem::Remove(EventSystem* system) {
    std::erase(eventSystems_, system);
}

void UiSystem::Add(TextMesh* text) {
    if (std::find(worldTexts_.begin(), worldTexts_.end(), text) == worldTexts_.end()) {
        worldTexts_.push_back(text);
    }
}

void UiSystem::Remove(TextMesh* text) {
    std::erase(worldTexts_, text);
}

// Registration order decides; when the front one is removed, the next takes over.
EventSystem* UiSystem::eventSystem() const {
    return eventSystems_.empty() ? nullptr : eventSystems_.front();
}

std::vector<Canvas*> UiSystem::DrawOrder() const {
    std::vector<Canvas*> order;
    for (Canvas* c : canvases_) {
        // Other canvases get no entry of their own, since the walk from a root goes through all
        // active children.
        if (c->isRootCanvas())
            order.push_back(c);
    }
    // The stable sort keeps registration order between canvases of equal sorting order.
    std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
        const bool overlayA = !a->usesCamera(), overlayB = !b->usesCamera();
        // When just one of the two is an overlay, `a` goes first exactly if `b` is that one.
        if (overlayA != overlayB)
            return overlayB;
        return a->sortingOrder() < b->sortingOrder();
    });
    return order;
}

// `state` is passed by value, so what a group changes reaches its own object and descendants but
// not its siblings. With null `quads` only the raycast list is filled.
void UiSystem::Visit(GameObject* object, Canvas& canvas, VisitState state,
                     std::vector<UiQuad>* quads) {
    if (!object->activeInHierarchy())
        return;
    for (CanvasGroup* group : object->GetComponents<CanvasGroup>()) {
        if (!group->enabled())
            continue;
        // Drops what was inherited before this group's own values are applied below.
        if (group->ignoreParentGroups())
            state = VisitState{};
        // Nested groups multiply: 0.5 inside 0.5 draws at 0.25.
        state.alpha *= group->alpha();
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
    }
    RectTransform* rect = object->GetComponent<RectTransform>();
    if (rect != nullptr) {
        for (Graphic* g : object->GetComponents<Graphic>()) {
            // World texts are drawn from the camera's view, not from their rectangle.
            if (!g->enabled() || ComponentCast<TextMesh>(g) != nullptr)
                continue;
            Graphic::DrawContext ctx;
            ctx.screenRect = canvas.ScreenRect(*rect, &ctx.flipX, &ctx.flipY);
            const Vector2 size = rect->rect().size();
            const float fallback = canvas.scaleFactor();
            // A rectangle 200 units wide that covers 400 pixels gives 2. A side without size
            // cannot be divided by and takes the canvas scale.
            ctx.pixelsPerUnit = {size.x > 0 ? ctx.screenRect.width / size.x : fallback,
                                 size.y > 0 ? ctx.screenRect.height / size.y : fallback};
            ctx.alpha = state.alpha;
            // Alpha plays no part here, so a fully faded graphic still catches the pointer unless
            // its group stops blocking raycasts.
            if (g->raycastTarget() && state.blocksRaycasts)
                targets_.push_back({g, ctx.screenRect});
            if (quads != nullptr) {
                Runtime::Guard("Populate", g, [&] { g->Populate(ctx, *quads); });
            }
        }
    }
    // Children come after the object's own graphics and so land on top. An object without a
    // RectTransform still passes the state on.
    for (const auto& child : object->children())
        Visit(child.get(), canvas, state, quads);
}

void UiSystem::Collect(std::vector<UiQuad>* quads) {
    targets_.clear();
    for (Canvas* canvas : DrawOrder()) {
        Runtime::Guard("Layout", canvas, [&] { canvas->Layout(); });
        Visit(canvas->gameObject(), *canvas, VisitState{}, quads);
    }
}

void UiSystem::Layout() {
    Collect(nullptr);
}

std::vector<Graphic*> UiSystem::RaycastAll(Vector2 screen) const {
    std::vector<Graphic*> hits;
    // Later targets are drawn over earlier ones, so going backwards yields the topmost first.
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        const Rect& r = it->screenRect;
        Graphic* g = it->graphic.get();
        // All four edges count as inside, so a point on a shared edge hits both neighbours.
        if (g != nullptr && screen.x >= r.xMin() && screen.x <= r.xMax() && screen.y >= r.yMin() &&
            screen.y <= r.yMax()) {
            hits.push_back(g);
        }
    }
    return hits;
}

Graphic* UiSystem::Raycast(Vector2 screen) const {
    std::vector<Graphic*> hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

void UiSystem::Build(UiBatch& batch) {
    // Without a main camera the world texts are skipped, but the canvases are still drawn.
    // Appending the texts first puts them underneath.
    if (Camera* camera = Camera::main(); camera != nullptr) {
        for (TextMesh* text : worldTexts_) {
            Graphic::DrawContext ctx;
            if (text->ScreenPlacement(*camera, ctx)) {
                Runtime::Guard("Populate", text, [&] { text->Populate(ctx, batch.quads); });
            }
        }
    }
    Collect(&batch.quads);
}

void UiSystem::BeginFrame() {
    // The layout must come first, so that the events are matched against this frame's rectangles.
    Layout();
    if (EventSystem* events = eventSystem()) {
        Runtime::Guard("EventSystem", events, [&] { events->Process(); });
    }
}

}  // namespace engine
