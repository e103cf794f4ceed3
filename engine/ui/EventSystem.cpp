/*
 * Turns the state of one pointer into handler calls, once per frame. A raycast finds the hit
 * object, and a walk up its parents picks the handler for each kind of event. The press and drag
 * handlers chosen on pointer down are kept in the shared event record until pointer up, so a drag
 * stays with its handler even when the pointer leaves it. Each handler receives that same record
 * and can change it between steps.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registration.h"
#include "engine/core/Runtime.h"
#include "engine/input/Pointer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

HS_DEFINE(EventSystem, "EventSystem") {
    c.Field("_dragThreshold", &EventSystem::dragThreshold_);
}

namespace {

template <class F>
void Send(PointerHandler* handler, const char* what, F&& call) {
    if (handler == nullptr)
        return;
    Runtime::Guard(what, detail::AsObject(handler), [&] { call(*handler); });
}

}  // namespace

EventSystem::EventSystem() : data_(this) {}
EventSystem::~EventSystem() = default;

EventSystem* EventSystem::current() {
    UiSystem* ui = UiSystem::Find();
    return ui ? ui->eventSystem() : nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
    UiSystem* ui = UiSystem::Find();
    return ui != nullptr && ui->Raycast(Pointer::position()) != nullptr;
}

PointerHandler* EventSystem::FindHandler(GameObject* object, PointerHandler::Events event) {
    for (GameObject* g = object; g != nullptr; g = g->parent()) {
        for (const auto& component : g->components()) {
            auto* handler = dynamic_cast<PointerHandler*>(component.get());
            // Disabled handlers and those that don't list the event are passed over, so the walk
            // goes on to an ancestor.
            if (handler != nullptr && component->isActiveAndEnabled() &&
                (handler->pointerEvents() & event) != 0) {
                return handler;
            }
        }
    }
    return nullptr;
}

void EventSystem::UpdateHover(GameObject* hit) {
    GameObject* previous = data_.pointerEnter.get();
    if (previous == hit)
        return;
    PointerHandler* left = FindHandler(previous, PointerHandler::kHover);
    PointerHandler* entered = FindHandler(hit, PointerHandler::kHover);
    // Stored before the callbacks run, so both exit and enter see the new object in the record.
    data_.pointerEnter.Reset(hit);
    // Moving between two children of one handler changes the hit object but not the handler, so it
    // gets no exit and enter pair.
    if (left == entered)
        return;
    Send(left, "OnPointerExit", [&](PointerHandler& h) { h.OnPointerExit(data_); });
    Send(entered, "OnPointerEnter", [&](PointerHandler& h) { h.OnPointerEnter(data_); });
}

void EventSystem::Process() {
    const Vector2 position = Pointer::position();
    GameObject* hit = nullptr;
    if (Pointer::held() || Pointer::up()) {
        if (Graphic* g = UiSystem::Get().Raycast(position))
            hit = g->gameObject();
    }
    // A new press may land far from the last position; without the zero, that jump would count as
    // movement.
    data_.delta = Pointer::down() ? Vector2::zero : position - data_.position;
    data_.position = position;

    if (Pointer::down()) {
        data_.pressPosition = position;
        data_.dragging = false;
        data_.eligibleForClick = true;
        data_.pointerPressRaycast.Reset(hit);
        UpdateHover(hit);
        PointerHandler* press = FindHandler(hit, PointerHandler::kDown);
        data_.pointerPress.Reset(press);
        data_.pointerDrag.Reset(FindHandler(hit, PointerHandler::kDrag));
        if (press != nullptr) {
            Send(press, "OnPointerDown", [&](PointerHandler& h) { h.OnPointerDown(data_); });
        } else {
            // With no down handler, the click handler becomes the pressed one, because a click on
            // release needs the same handler to have been recorded here.
            data_.pointerPress.Reset(FindHandler(hit, PointerHandler::kClick));
        }
    } else if (Pointer::held()) {
        UpdateHover(hit);
        PointerHandler* drag = data_.pointerDrag.get();
        const float threshold = float(dragThreshold_);
        // Squared lengths avoid a root: with threshold 10, a move of (6, 8) gives 100 >= 100 and
        // starts the drag.
        if (drag != nullptr && !data_.dragging &&
            (position - data_.pressPosition).sqrMagnitude() >= threshold * threshold) {
            data_.dragging = true;
            Send(drag, "OnBeginDrag", [&](PointerHandler& h) { h.OnBeginDrag(data_); });
        }
        // Read again because OnBeginDrag may have changed the record.
        drag = data_.pointerDrag.get();
        if (drag != nullptr && data_.dragging && data_.delta.sqrMagnitude() > 0.0f) {
            Send(drag, "OnDrag", [&](PointerHandler& h) { h.OnDrag(data_); });
        }
    }

    // Separate from the branches above, so a press and release within one frame still gets both
    // its down and its up handling.
    if (Pointer::up()) {
        PointerHandler* press = data_.pointerPress.get();
        if (press != nullptr && (press->pointerEvents() & PointerHandler::kUp) != 0) {
            Send(press, "OnPointerUp", [&](PointerHandler& h) { h.OnPointerUp(data_); });
        }
        PointerHandler* click = FindHandler(hit, PointerHandler::kClick);
        press = data_.pointerPress.get();
        // Releasing over another handler gives no click, and a callback can cancel it by clearing
        // eligibleForClick.
        if (click != nullptr && click == press && data_.eligibleForClick) {
            Send(click, "OnPointerClick", [&](PointerHandler& h) { h.OnPointerClick(data_); });
        }
        PointerHandler* drag = data_.pointerDrag.get();
        if (drag != nullptr && data_.dragging) {
            Send(drag, "OnEndDrag", [&](PointerHandler& h) { h.OnEndDrag(data_); });
        }
        data_.pointerPress.Reset();
        data_.pointerDrag.Reset();
        data_.dragging = false;
        data_.eligibleForClick = false;
        UpdateHover(nullptr);
    }
}

void EventSystem::OnEnable() {
    UiSystem::Get().Add(this);
}

void EventSystem::OnDisable() {
    if (UiSystem* ui = UiSystem::Find())
        ui->Remove(this);
    // Drops any press, drag or hover in progress without sending its closing events.
    data_ = PointerEventData(this);
}

}  // namespace engine
