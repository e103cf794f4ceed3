#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"

namespace engine {

class EventSystem;
class GameObject;
class PointerHandler;

/// What a pointer handler is told about the primary pointer. The event system keeps one for
/// the pointer; code may make its own and hand it to a control directly (a joystick placed under
/// the finger by game code).
struct PointerEventData {
    PointerEventData() = default;
    explicit PointerEventData(EventSystem* system) : eventSystem(system) {}

    EventSystem* eventSystem = nullptr;
    Vector2 position;       ///< screen pixels from the bottom-left corner
    Vector2 delta;          ///< movement since the last frame, pixels
    Vector2 pressPosition;  ///< where the pointer went down
    bool dragging = false;  ///< moved beyond the drag threshold since going down
    bool eligibleForClick = false;
    Ref<GameObject> pointerEnter;         ///< the UI object under the pointer
    Ref<GameObject> pointerPressRaycast;  ///< the UI object hit when the pointer went down
    Ref<PointerHandler> pointerPress;     ///< handler that took the press (down or click)
    Ref<PointerHandler> pointerDrag;      ///< handler that takes drags
};

}  // namespace engine
