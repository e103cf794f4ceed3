#pragma once
#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class GameObject;

/// Gives the primary pointer to the UI: each frame the topmost raycast target under it is
/// found, and down, up, click, drag and hover events go to the nearest handler of each on that
/// object or its ancestors. Hover is tracked while the pointer is pressed (fingers have no
/// hover). A scene needs one for its controls to work; the first enabled one is current.
class EventSystem : public Component {
    HS_OBJECT(EventSystem, Component)

    EventSystem();
    ~EventSystem() override;

    /// The current event system, or null.
    static EventSystem* current();

    /// Pixels the pointer must move after going down before a drag begins; >= 0.
    int dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(int pixels) { dragThreshold_ = pixels; }

    /// True when the pointer is over a UI raycast target (game input should leave it alone).
    bool IsPointerOverGameObject() const;
    /// The event record of the primary pointer.
    const PointerEventData& pointerData() const { return data_; }

    /// The nearest active and enabled handler of `event` on `object` or above it.
    static PointerHandler* FindHandler(GameObject* object, PointerHandler::Events event);

    /// Delivers this frame's pointer events (the UI system calls it once a frame).
    void Process();

    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateHover(GameObject* hit);

    int dragThreshold_ = 10;
    PointerEventData data_;
};

}  // namespace engine
