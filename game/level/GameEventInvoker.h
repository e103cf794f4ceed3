#pragma once

#include "engine/core/Behaviour.h"

namespace New_Logic::Events {

class GameEvent;

// Lets designer-wired controls and animation events raise any channel.
class GameEventInvoker : public engine::Behaviour {
    HS_OBJECT(GameEventInvoker, engine::Behaviour)

    // Raises _event. An unset or destroyed channel is a scene set-up fault: throws
    // engine::NullReferenceError (logged by whoever made the call).
    void InvokeEvent(GameEvent* _event);
};

}  // namespace New_Logic::Events
