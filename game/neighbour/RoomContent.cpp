/*
 * Switches the listed items on and off as the player enters and leaves the room's trigger. A
 * delayed start applies the initial state first and then subscribes to each item's destruction, so
 * that destroyed furniture drops out of the list. Both paths go through RoomActivate and
 * RoomTurnOff, which treat the two lists alike.
 */
#include "game/neighbour/RoomContent.h"

#include <algorithm>

#include "engine/core/Registration.h"
#include "engine/physics/Collider.h"
#include "game/destruction/IAvailable.h"
#include "game/level/GameLayers.h"

HS_DEFINE(RoomContent, "RoomContent") {
    c.Field("_roomContent", &RoomContent::_roomContent)
        .Field("_multiplyContent", &RoomContent::_multiplyContent)
        .Field("isActivate", &RoomContent::isActivate)
        .Method("RoomActivate", &RoomContent::RoomActivate)
        .Method("RoomTurnOff", &RoomContent::RoomTurnOff);
}

namespace {
constexpr int kStartDelayMs = 100;
}

void RoomContent::Start() {
    StartDelayed(this);
}

// Static and given a Ref, because the room may be destroyed during the wait; the check after it
// then ends the task.
engine::Task RoomContent::StartDelayed(engine::Ref<RoomContent> room) {
    co_await engine::Delay(kStartDelayMs);
    if (!room) {
        co_return;
    }
    // Read after the delay, so a player who entered meanwhile has already set it to true and the
    // room stays on.
    if (room->isActivate) {
        room->RoomActivate();
    } else {
        room->RoomTurnOff();
    }
    // Items can outlive the room, so the handler tests its own Ref before using it.
    const auto forget = [room](IAvailable* item) {
        if (room) {
            room->Forget(item);
        }
    };
    // A compound's adapter leaves the furniture list too; the adapter list never shrinks.
    for (const auto* list : {&room->_roomContent, &room->_multiplyContent}) {
        for (const engine::Ref<IAvailable>& item : *list) {
            if (item) {
                item->OnDestroy.Add(forget);
            }
        }
    }
}

void RoomContent::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag(GameTags::Player)) {
        RoomActivate();
        isActivate = true;
    }
}

void RoomContent::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag(GameTags::Player)) {
        RoomTurnOff();
        isActivate = false;
    }
}

void RoomContent::RoomActivate() {
    // Items whose objects are gone (finished adapters) are passed over.
    for (const auto* list : {&_roomContent, &_multiplyContent}) {
        for (const engine::Ref<IAvailable>& item : *list) {
            if (item) {
                item->On();
            }
        }
    }
}

void RoomContent::RoomTurnOff() {
    for (const auto* list : {&_roomContent, &_multiplyContent}) {
        for (const engine::Ref<IAvailable>& item : *list) {
            if (item) {
                item->Off();
            }
        }
    }
}

// An item listed only among the adapters is not found here, and nothing is erased.
void RoomContent::Forget(IAvailable* item) {
    const auto it = std::find(_roomContent.begin(), _roomContent.end(), item);
    if (it != _roomContent.end()) {
        _roomContent.erase(it);
    }
}
