#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Object.h"

namespace New_Logic::Events {

class GameEvent;

// Answers one event channel with a designer callback list while it is enabled.
class GameEventListener final : public engine::Behaviour {
    HS_OBJECT(GameEventListener, engine::Behaviour)

    // The channel to listen to; may be unset.
    engine::Ref<GameEvent> Event;
    // Run when the channel is raised; empty means nothing to do.
    engine::CallbackList<> Response;

    void OnEnable() override;
    void OnDisable() override;

    // Registers with the channel as on enable, for explicit wiring. Called while enabled, the
    // listener stands in the channel twice and answers each raise twice.
    void Init();
    void OnEventRaised();
};

}  // namespace New_Logic::Events
