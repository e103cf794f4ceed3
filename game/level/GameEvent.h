#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace New_Logic::Events {

class GameEventListener;

// Event channel: a data asset without payload. Raisers hold it in a designer field and call
// Raise; listeners in the scene register while they are enabled. The channel outlives scene
// loads and does not own its listeners.
class GameEvent final : public engine::Object {
    HS_OBJECT(GameEvent, engine::Object)

    // Runs every registered listener's response, the last registered first. The list is read
    // afresh at each step, so a response may disable its own listener; listeners added during
    // a raise answer from the next raise on.
    void Raise();
    // Appends listener; the same listener may stand in the list more than once.
    void RegisterListener(GameEventListener* listener);
    // Removes the first occurrence of listener; nothing when it is not there.
    void UnregisterListener(GameEventListener* listener);

    // In registration order; entries of destroyed listeners test false and are skipped.
    const std::vector<engine::Ref<GameEventListener>>& listeners() const { return _listeners; }

private:
    std::vector<engine::Ref<GameEventListener>> _listeners;
};

}  // namespace New_Logic::Events
