#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/UiBatch.h"

namespace engine {

class Canvas;
class Component;
class EventSystem;
class GameObject;
class Graphic;
class InputField;
class TextMesh;

/// The UI subsystem. At the start of each frame (after input) it lays out every canvas, lets
/// the event system deliver pointer events and the focused text field take the typing (a press
/// outside the field ends its edit first); in the render phase it lays out again and adds to
/// the overlay the world texts, then every canvas. What the pointer can hit is listed on the
/// first raycast of a frame (or by the render phase) and kept until the next frame: a frame
/// without a raycast, as most are without a touch, lists nothing.
class UiSystem : public Subsystem {
public:
    struct RaycastTarget {
        Ref<Graphic> graphic;
        Rect screenRect;        ///< pixels, upright
        float rotation = 0.0f;  ///< radians, counter-clockwise about the rectangle's centre

        /// True when `screen` lies on the turned rectangle (edges included); an empty one
        /// holds nothing.
        bool Contains(Vector2 screen) const;
    };

    /// The current Runtime's UI system (added on first use, with the input and render systems).
    static UiSystem& Get();
    /// Null when there is no Runtime or no UI system yet.
    static UiSystem* Find();

    UiSystem();
    ~UiSystem() override;

    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);
    void Add(EventSystem* system);
    void Remove(EventSystem* system);
    void Add(TextMesh* text);
    void Remove(TextMesh* text);
    /// Content size fitters and layout groups, run on every layout.
    void AddLayoutController(Component* controller);
    void RemoveLayoutController(Component* controller);
    const std::vector<Component*>& layoutControllers() const { return layoutControllers_; }
    /// The first enabled event system, or null (then the UI gets no pointer events).
    EventSystem* eventSystem() const;
    /// The text field that takes typing, or null. Focusing one ends the edit of the last.
    InputField* focusedField() const { return focusedField_.get(); }
    void SetFocusedField(InputField* field);

    /// Canvas layers (root canvases and nested ones that override the sorting) in draw order:
    /// camera canvases, then overlays, each by sorting order, then by when they opened.
    std::vector<Canvas*> DrawOrder() const;
    /// Lays out every canvas and rebuilds the raycast list.
    void Layout();
    /// Raycast targets in draw order (the last is on top), as the frame's first raycast (or
    /// the last layout or render, whichever came later) found them.
    const std::vector<RaycastTarget>& raycastTargets() const;
    /// Everything under `screen`, topmost first.
    std::vector<Graphic*> RaycastAll(Vector2 screen) const;
    /// The topmost raycast target under `screen`, or null.
    Graphic* Raycast(Vector2 screen) const;

    /// Lays out and appends the quads of the world texts (as the main camera sees them), then
    /// of every canvas (the render system's overlay source).
    void Build(UiBatch& batch);

    void BeginFrame() override;

private:
    struct VisitState {
        float alpha = 1.0f;
        bool blocksRaycasts = true;
    };
    void Visit(GameObject* object, const Canvas& canvas, const Canvas* layer, VisitState state,
               std::vector<UiQuad>* quads) const;
    /// Lays out the root canvases; the layers in draw order.
    std::vector<Canvas*> LayOut();
    /// Lists the raycast targets of `layers` afresh and, given `quads`, draws them.
    void Collect(const std::vector<Canvas*>& layers, std::vector<UiQuad>* quads) const;

    std::vector<Canvas*> canvases_;
    std::vector<EventSystem*> eventSystems_;
    std::vector<TextMesh*> worldTexts_;
    std::vector<Component*> layoutControllers_;
    mutable std::vector<RaycastTarget> targets_;
    mutable bool targetsListed_ = false;  // targets_ is this frame's
    Ref<InputField> focusedField_;
};

}  // namespace engine
