/*
 * Keeps a list of listeners and calls them from the last entry to the first. Registering does not
 * look for duplicates and unregistering removes one entry, so each registration needs its own
 * removal.
 */
#include "game/level/GameEvent.h"

#include <algorithm>

#include "engine/core/Registration.h"
#include "game/level/GameEventListener.h"

namespace New_Logic::Events {

HS_DEFINE(GameEvent, "GameEvent") {
    c.Method("Raise", &GameEvent::Raise)
        .Method("RegisterListener", &GameEvent::RegisterListener)
        .Method("UnregisterListener", &GameEvent::UnregisterListener);
}

void GameEvent::Raise() {
    // The index is signed so that it can pass below 0 and end the loop. If the response at index 4
    // of five removes three entries, i becomes 3 and is then lowered to 1, the last valid index.
    for (auto i = static_cast<std::ptrdiff_t>(_listeners.size()) - 1; i >= 0; --i) {
        // A response may have removed several entries below i; never read past the end.
        i = std::min(i, static_cast<std::ptrdiff_t>(_listeners.size()) - 1);
        // Reached when a response has emptied the list.
        if (i < 0) {
            break;
        }
        if (GameEventListener* listener = _listeners[static_cast<size_t>(i)].get()) {
            listener->OnEventRaised();
        }
    }
}

void GameEvent::RegisterListener(GameEventListener* listener) {
    _listeners.emplace_back(listener);
}

void GameEvent::UnregisterListener(GameEventListener* listener) {
    const auto it = std::find_if(_listeners.begin(), _listeners.end(),
                                 [listener](const auto& entry) { return entry.get() == listener; });
    if (it != _listeners.end()) {
        _listeners.erase(it);
    }
}

}  // namespace New_Logic::Events
