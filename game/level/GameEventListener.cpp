/*
 * Ties a callback list to an event channel: enabling registers this object with the channel,
 * disabling unregisters it, and OnEventRaised runs the list.
 */
#include "game/level/GameEventListener.h"

#include "engine/core/Registration.h"
#include "game/level/GameEvent.h"

namespace New_Logic::Events {

HS_DEFINE(GameEventListener, "GameEventListener") {
    c.Field("Event", &GameEventListener::Event)
        .Field("Response", &GameEventListener::Response)
        .Method("Init", &GameEventListener::Init)
        .Method("OnEventRaised", &GameEventListener::OnEventRaised);
}

void GameEventListener::OnEnable() {
    if (Event) {
        Event->RegisterListener(this);
    }
}

void GameEventListener::OnDisable() {
    // An unset channel is skipped here as in OnEnable, so a listener without one stays idle.
    if (Event) {
        Event->UnregisterListener(this);
    }
}

void GameEventListener::Init() {
    if (Event) {
        Event->RegisterListener(this);
    }
}

void GameEventListener::OnEventRaised() {
    Response.Invoke();
}

}  // namespace New_Logic::Events
