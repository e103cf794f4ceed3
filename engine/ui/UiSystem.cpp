/*
 * Sorts canvases into layers, walks their objects to produce quads and raycast targets, and runs
 * the UI's input each frame. BeginFrame lays out, marks the target list stale, then handles focus,
 * events and typing; Build, called as an overlay source of the render system, lays out again and
 * collects quads together with a new target list. Drawing and picking share Collect and Visit, so
 * targets stand in drawing order and a hit test reads them backwards. The registration lists hold
 * raw pointers, so whatever is added must be removed before it is destroyed.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Pointer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMesh.h"

namespace engine {

bool UiSystem::RaycastTarget::Contains(Vector2 screen) const {
    // The negated comparisons below also turn away NaN sizes.
    const Rect& r = screenRect;
    // Scaled away to nothing (a closed panel), it catches nothing, not even at its centre.
    if (!(r.width > 0.0f) || !(r.height > 0.0f))
        return false;
    Vector2 p = screen;
    if (rotation != 0.0f) {
        // Into the upright rectangle's frame: turn back about its centre.
        const Vector2 c = r.center();
        // At a quarter turn (cs 0, sn 1) a point 10 above the centre is tested as 10 to its right.
        const float cs = std::cos(rotation), sn = std::sin(rotation);
        const Vector2 d = screen - c;
        p = {c.x + cs * d.x + sn * d.y, c.y - sn * d.x + cs * d.y};
    }
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

UiSystem& UiSystem::Get() {
    return Runtime::Current().GetOrAdd<UiSystem>();
}

UiSystem* UiSystem::Find() {
    // Creates neither the runtime nor the system, so it can be called during teardown, when Get
    // would bring one back.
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
    // A canvas listed twice would be drawn twice. The order of adding matters too: it settles ties
    // in DrawOrder.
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

void UiSystem::AddLayoutController(Component* controller) {
    if (std::find(layoutControllers_.begin(), layoutControllers_.end(), controller) ==
        layoutControllers_.end()) {
        layoutControllers_.push_back(controller);
    }
}

void UiSystem::RemoveLayoutController(Component* controller) {
    std::erase(layoutControllers_, controller);
}

EventSystem* UiSystem::eventSystem() const {
    // The system added first is the active one; once it is removed, the next in line takes over.
    return eventSystems_.empty() ? nullptr : eventSystems_.front();
}

namespace {

// The sort key of a layer, worked out once per canvas so that comparisons need not climb the
// parents.
struct LayerKey {
    Canvas* canvas;
    bool overlay;
    int order;
    uint64_t opened;  // the latest opening of this canvas and the canvases it lies in
    int depth;        // canvases it lies in
};

LayerKey KeyOf(Canvas* canvas) {
    LayerKey key{canvas, true, canvas->sortingOrder(), canvas->openedAt(), 0};
    Canvas* root = canvas;
    // Climbs to the top even past disabled canvases, which are skipped. `root` ends as the
    // outermost enabled canvas, and its camera mode decides for the nested ones.
    for (const GameObject* g = canvas->gameObject()->parent(); g != nullptr; g = g->parent()) {
        Canvas* above = g->GetComponent<Canvas>();
        if (above == nullptr || !above->enabled())
            continue;
        // Opening an outer canvas lifts those inside it: with 3 for its own opening and 7 for the
        // outer one, a nested canvas gets 7, and its greater depth then places it after the outer
        // canvas at equal sorting order.
        key.opened = std::max(key.opened, above->openedAt());
        ++key.depth;
        root = above;
    }
    key.overlay = !root->usesCamera();
    return key;
}

// The canvas-group state of the groups above `object`.
template <class State>
State StateAbove(const GameObject* object) {
    // Gathered from the parent upwards but applied from the top down, because a group that ignores
    // its parents must discard what came before it. Two groups of 0.5 scale alpha by 0.25, or by
    // 0.5 if the inner one ignores its parents. The object's own groups are left to Visit.
    std::vector<const GameObject*> chain;
    for (const GameObject* g = object->parent(); g != nullptr; g = g->parent())
        chain.push_back(g);
    State state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (CanvasGroup* group : (*it)->GetComponents<CanvasGroup>()) {
            if (!group->enabled())
                continue;
            if (group->ignoreParentGroups())
                state = State{};
            state.alpha *= group->alpha();
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
        }
    }
    return state;
}

enum class Role : uint8_t { Other, Rect, Graphic, Group, Canvas };

// What a component is to the visit, from one lookup per component and not one per kind: the
// answer depends on its dynamic class only.
Role RoleOf(Component* c) {
    static CastCache roles;
    const std::type_info* type = &typeid(*c);
    std::ptrdiff_t role;
    // Casts run only for the first component of a class. The order of the tests counts: a class
    // that fit two kinds would get the earlier one.
    if (!roles.Lookup(type, role)) {
        role = static_cast<std::ptrdiff_t>(ComponentCast<RectTransform>(c) != nullptr ? Role::Rect
                                           : ComponentCast<Graphic>(c) != nullptr ? Role::Graphic
                                           : ComponentCast<CanvasGroup>(c) != nullptr ? Role::Group
                                           : ComponentCast<Canvas>(c) != nullptr      ? Role::Canvas
                                                                                 : Role::Other);
        roles.Insert(type, role);
    }
    return static_cast<Role>(role);
}

}  // namespace

std::vector<Canvas*> UiSystem::DrawOrder() const {
    std::vector<LayerKey> keys;
    for (Canvas* c : canvases_) {
        if (c->isLayer())
            keys.push_back(KeyOf(c));
    }
    // Camera canvases come first so that overlays cover them; then sorting order, latest opening
    // and nesting depth decide. The stable sort leaves full ties in the order of adding.
    std::stable_sort(keys.begin(), keys.end(), [](const LayerKey& a, const LayerKey& b) {
        if (a.overlay != b.overlay)
            return b.overlay;
        if (a.order != b.order)
            return a.order < b.order;
        if (a.opened != b.opened)
            return a.opened < b.opened;
        return a.depth < b.depth;
    });
    std::vector<Canvas*> order;
    order.reserve(keys.size());
    for (const LayerKey& k : keys)
        order.push_back(k.canvas);
    return order;
}

void UiSystem::Visit(GameObject* object, const Canvas& canvas, const Canvas* layer,
                     VisitState state, std::vector<UiQuad>* quads) const {
    // Ends the visit for the whole subtree, not just this object.
    if (!object->activeInHierarchy())
        return;
    RectTransform* rect = nullptr;
    bool hasGraphic = false;
    // Without quads to draw, only a raycast target needs its placement.
    bool wanted = quads != nullptr;
    // This first pass settles the group state and finds the rectangle before anything is emitted,
    // so a group affects graphics on its own object whatever the component order.
    for (const auto& component : object->components()) {
        Component* c = component.get();
        switch (RoleOf(c)) {
            case Role::Rect:
                rect = static_cast<RectTransform*>(c);
                break;
            case Role::Graphic:
                hasGraphic = true;
                if (!wanted) {
                    const Graphic* g = ComponentCast<Graphic>(c);
                    wanted =
                        g->raycastTarget() && g->enabled() && ComponentCast<TextMesh>(g) == nullptr;
                }
                break;
            case Role::Group: {
                const auto* group = ComponentCast<CanvasGroup>(c);
                if (!group->enabled())
                    break;
                // `state` is this call's own copy: the reset reaches this object and its children,
                // but not its siblings.
                if (group->ignoreParentGroups())
                    state = VisitState{};
                state.alpha *= group->alpha();
                state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
                break;
            }
            case Role::Canvas: {
                const auto* nested = ComponentCast<Canvas>(c);
                // The layer being visited is exempt; otherwise a canvas with its own sorting would
                // stop here at its own first object and never be drawn.
                if (nested != layer && nested->enabled() && nested->overrideSorting())
                    return;  // a layer of its own, drawn in its turn
                break;
            }
            case Role::Other:
                break;
        }
    }
    // When only targets are wanted, objects that block no raycasts skip the placement. Their
    // children are still visited, since a group further down may ignore its parents and block
    // again.
    if (rect != nullptr && hasGraphic && wanted && (quads != nullptr || state.blocksRaycasts)) {
        const Canvas::Placement placed = canvas.ScreenPlacement(*rect);
        const Vector2 size = rect->rect().size();
        const float fallback = canvas.scaleFactor();
        for (const auto& component : object->components()) {
            auto* g = ComponentCast<Graphic>(component.get());
            // World texts are drawn from the camera's view, not from their rectangle.
            if (g == nullptr || !g->enabled() || ComponentCast<TextMesh>(g) != nullptr)
                continue;
            Graphic::DrawContext ctx;
            ctx.screenRect = placed.rect;
            ctx.flipX = placed.flipX;
            ctx.flipY = placed.flipY;
            ctx.rotation = placed.rotation;
            // A rectangle 100 units wide shown across 150 pixels gives 1.5 pixels per unit. A side
            // of zero length takes the canvas scale instead of dividing by zero.
            ctx.pixelsPerUnit = {size.x > 0 ? ctx.screenRect.width / size.x : fallback,
                                 size.y > 0 ? ctx.screenRect.height / size.y : fallback};
            ctx.alpha = state.alpha;
            // Listed before Populate and whatever it produces, so a graphic that emits no quads
            // can still be hit.
            if (g->raycastTarget() && state.blocksRaycasts)
                targets_.push_back({g, ctx.screenRect, ctx.rotation});
            if (quads != nullptr) {
                const size_t first = quads->size();
                Runtime::Guard("Populate", g, [&] { g->Populate(ctx, *quads); });
                // Populate works in the upright rectangle, and the turn is put on its quads
                // afterwards. They share one pivot, so the pieces of a sliced image or a text turn
                // as a whole.
                if (ctx.rotation != 0.0f) {
                    for (size_t i = first; i < quads->size(); ++i) {
                        (*quads)[i].rotation = ctx.rotation;
                        (*quads)[i].pivot = ctx.screenRect.center();
                    }
                }
            }
        }
    }
    // Children follow their parent's graphics, so they are drawn over them and are hit first.
    for (const auto& child : object->children())
        Visit(child.get(), canvas, layer, state, quads);
}

std::vector<Canvas*> UiSystem::LayOut() {
    std::vector<Canvas*> layers = DrawOrder();
    for (Canvas* canvas : layers) {
        // Nested layers are not laid out by themselves here, yet they stay in the returned list
        // because they are collected separately.
        if (canvas->isRootCanvas())
            Runtime::Guard("Layout", canvas, [&] { canvas->Layout(); });
    }
    return layers;
}

void UiSystem::Collect(const std::vector<Canvas*>& layers, std::vector<UiQuad>* quads) const {
    targets_.clear();
    targetsListed_ = true;
    for (Canvas* layer : layers) {
        Canvas* root = Canvas::RootOf(layer->gameObject());
        if (root == nullptr)
            continue;
        // A nested layer is entered below its parents, so the groups above it have to be added up
        // here; a root starts with a fresh state.
        const VisitState state =
            root == layer ? VisitState{} : StateAbove<VisitState>(layer->gameObject());
        Visit(layer->gameObject(), *root, layer, state, quads);
    }
}

void UiSystem::Layout() {
    Collect(LayOut(), nullptr);
}

const std::vector<UiSystem::RaycastTarget>& UiSystem::raycastTargets() const {
    // Collects at the first query after BeginFrame has marked the list stale. It does no layout
    // itself and relies on the one BeginFrame ran just before.
    if (!targetsListed_)
        Collect(DrawOrder(), nullptr);
    return targets_;
}

std::vector<Graphic*> UiSystem::RaycastAll(Vector2 screen) const {
    raycastTargets();
    std::vector<Graphic*> hits;
    // Last drawn comes first, so the front entry is the topmost graphic. Graphics whose reference
    // has become null since the list was made are passed over.
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        Graphic* g = it->graphic.get();
        if (g != nullptr && it->Contains(screen))
            hits.push_back(g);
    }
    return hits;
}

Graphic* UiSystem::Raycast(Vector2 screen) const {
    std::vector<Graphic*> hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

void UiSystem::Build(UiBatch& batch) {
    // World texts enter the batch ahead of the canvas quads; without a main camera they are left
    // out.
    if (Camera* camera = Camera::main(); camera != nullptr) {
        for (TextMesh* text : worldTexts_) {
            Graphic::DrawContext ctx;
            if (text->ScreenPlacement(*camera, ctx)) {
                Runtime::Guard("Populate", text, [&] { text->Populate(ctx, batch.quads); });
            }
        }
    }
    // Laying out again lets changes made since BeginFrame, such as those of event handlers, show
    // in this batch.
    Collect(LayOut(), &batch.quads);
}

void UiSystem::SetFocusedField(InputField* field) {
    InputField* previous = focusedField_.get();
    // The new field is stored first, so the old one is no longer the focused field when it is
    // deactivated. Focusing the same field again leaves it active.
    focusedField_.Reset(field);
    if (previous != nullptr && previous != field)
        previous->DeactivateInputField();
}

void UiSystem::BeginFrame() {
    LayOut();
    // Cleared after the layout, so the next raycast collects from the new rectangles, and a frame
    // without any raycast collects nothing here.
    targetsListed_ = false;
    if (InputField* field = focusedField(); field != nullptr && Pointer::down()) {
        const Graphic* hit = Raycast(Pointer::position());
        const GameObject* g = hit != nullptr ? hit->gameObject() : nullptr;
        // Climbs from the hit graphic towards the top. A press on a child of the field, such as
        // its text, finds the field and keeps the focus; a press elsewhere or on nothing ends with
        // null.
        while (g != nullptr && g != field->gameObject())
            g = g->parent();
        if (g == nullptr)
            Runtime::Guard("DeactivateInputField", field, [&] { field->DeactivateInputField(); });
    }
    // Comes after the check for presses outside and before typing, so a field focused by this
    // event pass receives the text of the same frame.
    if (EventSystem* events = eventSystem()) {
        Runtime::Guard("EventSystem", events, [&] { events->Process(); });
    }
    InputSystem& input = Runtime::Current().GetOrAdd<InputSystem>();
    // The focus is read anew, since the steps above may have moved or cleared it.
    if (InputField* field = focusedField()) {
        Runtime::Guard("InputField", field, [&] { field->Type(input.textEvents()); });
    }
    // Asked last, so that a field giving up the focus while typing also ends the request for text
    // input.
    input.SetTextInputWanted(focusedField() != nullptr);
}

}  // namespace engine
