/*
 * Lets content raise an event channel through a method registered by name: the channel passed in
 * is checked for being alive and then raised, with no state kept between calls.
 */
#include "game/level/GameEventInvoker.h"

#include "engine/core/Registration.h"
#include "game/level/GameEvent.h"

namespace New_Logic::Events {

HS_DEFINE(GameEventInvoker, "GameEventInvoker") {
    c.Method("InvokeEvent", &GameEventInvoker::InvokeEvent);
}

void GameEventInvoker::InvokeEvent(GameEvent* _event) {
    if (!engine::IsAlive(_event)) {
        throw engine::NullReferenceError("GameEventInvoker on '" + gameObject()->name() +
                                         "': InvokeEvent without an event channel");
    }
    _event->Raise();
}

}  // namespace New_Logic::Events
